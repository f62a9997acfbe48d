# Makes a text file one that Windows programs read as UTF-8 text: a UTF-8
# byte-order mark before it and CR LF line ends.
#   cmake -DIN=<file> -DOUT=<file> -P windows_text.cmake
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 byte_order_mark)
file(WRITE "${OUT}" "${byte_order_mark}${text}")
