# A language the program does not ship, made for a test from the English catalogue: the same messages, every
# translation marked "[zz] ", so a text read from it shows where it came from.
file(READ ${IN} text)
string(REPLACE "language=\"en\"" "language=\"zz\"" text "${text}")
string(REPLACE "<translation>" "<translation>[zz] " text "${text}")
file(WRITE ${OUT} "${text}")
