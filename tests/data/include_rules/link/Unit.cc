// A source file of another extension; the include spaced out.
  #  include   <QString>
