/*
 * Holds the help for the description language as two constant texts and writes them one after the
 * other to a stream, with the address of the reference in place of each "@reference@". The stored
 * texts are never changed: print_help copies out the pieces between the markers and asks for the
 * address when it is called. The number of markers is free, as the search runs until no more are
 * found. Both texts are const at namespace level and get external linkage from the extern
 * declarations in the header included here; without that include, other translation units could
 * not link to them.
 */
#include "interpreter/help_texts.h"

#include <ostream>

#include "common/documentation_address.h"

namespace morvane {

// A line indented by two blanks is an example, and a test runs every one of them; a form that cannot run
// alone stands at the start of its line.
const std::string_view K_help_text_types = R"(
This help may be incomplete: it gives the forms of the language with short examples.
The full documentation is at @reference@

*** Rules
A type, constant or function must be defined (or declared forward) before it is used.
A name is not a keyword, holds only letters, digits and "_", and does not start with a digit.
Words are separated by blanks; a blank may stand inside brackets and quotes only.
A "#" starts a comment that ends with the line.

*** Basic types
uint1 to uint32, int2 to int32     integers of that number of bits, at any bit position
uint40 uint48 uint64 int40 int48 int64
float32 float64                    IEEE floating point numbers
char schar uchar                   one byte
spare                              one byte, neither stored nor shown
string                             characters up to a zero byte
string(16)                         16 bytes, a zero byte ends the text early
string_nl                          characters up to a zero byte or a line end
string_nl(16)                      16 bytes, the text ends at a line end
raw(12)  raw(*)                    12 bytes, or everything up to the end, shown in hexadecimal
subproto(12)  insproto(*)          bytes handed to another dissector
msg                                a reference to another message, always var
padding_bits  pad                  skips the bits up to the next byte boundary
Examples:
  uint16      length ;
  uint3       version ;
  string(8)   label ;
  raw(length) payload ;

*** No Statement value
Shown in place of the value when the value equals it:
  uint8{ns=255}         count ;      # 255 means "no statement"

*** Transform specifications
value = read value * quantum + offset, or an expression of this (the read value):
  uint16{q=0.5:o=-10}   temperature ;
  uint16{q=0.01}        ratio ;
  uint16{o=1}           index ;
  uint16{tei=this*2}    doubled ;    # integer result
  uint16{tef=this//3}   third ;      # floating point result: "//" divides as floats
Blocks written one after another apply from the last written to the first.

*** Display specifications
  uint32{d=hex}             mask ;     # also oct, bin
  uint16{d=0x%04x}          code ;     # a printf format with one conversion
  uint16{de=to_string(this*8) + " bits"}  in_bits ;  # shows the text an expression gives
  uint8{d=hex}{q=2:o=1}     v ;

*** Constraint specifications
A value outside every constraint is shown as an error:
  uint8{min=1:max=10}       level ;
  uint8{min=1}{max=20}      count ;
  uint8{min=1:max=3}{min=7:max=9} kind ;   # 1 to 3 or 7 to 9
  float32{min=-1.5:max=1.5} angle ;

*** Local byte order specification
For this field (and everything inside it) only:
  uint32{byte_order=little_endian}  size ;   # also big_endian, as_host

*** Arrays
  struct  T_item { uint8 id ; }
  uint8[4]          bytes ;
  uint8[count]      values ;          # an expression gives the number of elements
  uint16[2][3]      matrix ;          # the first dimension varies fastest
  T_item[*]         items ;           # as many as the data holds, maybe none
  T_item[+]         items ;           # at least one
[*] and [+] are accepted on the last level only.

*** Alias
  alias   T_length    uint16 ;
  alias   T_celsius   int16{q=0.1}{d=%.1f C} ;

*** Enum
enum1 to enum32, the number of bits. "-" is the previous value plus one (0 first):
  enum8   T_op   { CREATION 0  MODIFICATION -  DELETION 5 }
  enum16  T_op16 as T_op ;                                  # the same symbols in 16 bits
  enum8   T_op2  expand T_op { ARCHIVE 9 }                  # T_op with more symbols
  enum2   T_state { IDLE 0  BUSY -  DONE - }
  T_op    operation ;
A symbol is reached in expressions as T_op::DELETION.

*** Bit field
bitfield8, bitfield16, bitfield24 or bitfield32: the fields take the bits from the lowest up.
  bitfield16  T_flags
  {
    uint3       kind ;
    hide uint2  reserved ;
    T_state     state ;
    uint1{d=bin} urgent ;
  }
  T_flags  flags ;

*** Bit stream (Deprecated)
bitstream8 to bitstream32: as a bit field, the fields taken from the highest bit down.
Fields read one after another at any bit position (uint3, uint5 ...) do the same better.

*** Struct
  struct  T_header
  {
    uint8    version ;
    uint16   length ;
  }
  struct  T_point  print ("x=%d y=%d", x, y)    # the summary line of the group
  {
    int16    x ;
    int16    y ;
  }
  T_header  header ;
A struct may hold any statement, and an inline struct:
  struct { uint8 a ; uint8 b ; } pair ;

*** Switch
The cases are chosen by the value of the parameter:
  switch  T_op_switch  T_op
  {
  case  CREATION : uint8  x ;
  case  T_op::DELETION : uint16 y ;
  default : raw(*) unknown ;
  }
  T_op_switch(operation)  body ;
Cases chosen by conditions (one word each, in parentheses):
  switch_expr  T_body
  {
  case (length > 100) : raw(*) big ;
  default : uint8 small ;
  }
  T_body  body ;
Inline forms:
  switch (operation) T_op { case CREATION : uint8 x ; default : raw(*) rest ; }
  switch_expr { case (length > 4) : uint32 long ; default : uint8 short ; }

*** Forward declarations
Declare a name to use it before its definition:
  struct      T_tree ;
  enum16      T_code ;
  bitfield8   T_bits ;
  switch      T_choice ;
  switch_expr T_choice_expr ;
)";

// Being a raw literal, this text ends at the first closing parenthesis directly followed by a
// double quote. An example with a parenthesis just before its closing quote, such as a printed
// text ending in "(a)", would cut the text there and break the build, so it needs another wording
// or a delimiter on the literal. Backslashes and percent signs stand as written, since the text
// goes to a stream and not through printf. The literal starts with a line end and finishes with
// one, which gives the blank line above the first heading. Two markers stand here, one after the
// decoders and one near the end.
const std::string_view K_help_text_commands = R"(
*** Commands
include  common.velk ;                # between definitions: reads that file
  byte_order  big_endian ;            # also little_endian, as_host; lasts to the end

*** Var command
A value computed and stored as a field, read from nowhere:
  var uint16       total = header_len + body_len ;
  var string       label = "none" ;
  hide var uint8   step = 2 ;

Set command
Gives a new value to a field or variable read before:
  set  total = total + 1 ;
  set  values[idx] = 0 ;

*** Const command
  const  uint16  T_limits::max_length = 1500 ;
The name may hold "::"; the value is computed once, when the description is read.

*** Variable/field name usage
A name finds the newest field or variable of that name: its full dotted name
(header.length), or its last parts (length, header.length), under the current struct.
items[2].id              an array element
global.counter           a variable of the global data, kept from message to message
pinfo.srcport            information on the packet
this_msg                 a reference to the current message, to keep in a msg variable
previous.header.length   through a msg variable, a field of another message

*** Functions
  function uint16 add (in uint16 a, in uint16 b = 1)
  {
    return  a + b ;
  }
  function void reset (in_out uint16 value)
  {
    set value = 0 ;
  }
  var uint16  total = add (length, 2) ;
  call reset (total) ;
Directions: in, out, in_out; out and in_out take a variable. Defaults come last.
Variables made inside a function are gone when it returns.

*** Built-in functions
print ("%d-%s", value, text)          a text formatted as printf does
is_existing_field_or_variable ("name")
to_string (value)  to_numeric (text)  to_float (value)  to_integer (text, base)
getenv ("NAME")
string.length (text)  string.substr (text, idx, count)  string.erase (text, idx, count)
string.insert (text, idx, inserted)  string.replace (text, idx, count, inserted)
string.replace_all (text, old, new)  string.find (text, searched)
date.get_string_from_days (1970, days)  date.get_string_from_seconds (1970, seconds)
get_pointer_len_bytes (len)  get_pointer_len_bits (len)
get_pointer_pos_len_bytes (pos, len)  get_pointer_pos_len_bits (pos, len)
Constants: string::npos system::os system::bits system::osbits

*** Decoder
A decoder makes the data that the next fields read, from the data of the message:
  decoder  decoder_base64 ;            # lasts to the end of the message
  decoder  nil ;                       # no decoder any more
  string{decoder=decoder_utf16le}  name ;   # for this field only
Built-in: decoder_aes, decoder_base64, decoder_utf16be, decoder_utf16le, decoder_utf8.
decoder_aes takes its key from the variable decoder_aes_key (16, 24 or 32 characters):
  var string  decoder_aes_key = "0123456789abcdef" ;
A decoder of your own is a function of two parameters that appends what it decodes:
  function void my_decoder (in frame frame, in uint32 nb_of_bits_needed)
  {
    uint8  encoded ;
    var uint8  decoded = encoded ^ 0x55 ;
    call frame_append_data (frame, decoded) ;
  }
  call frame_append_data (internal_frame, length) ;        # a field: its own number of bits
  call frame_append_data (internal_frame, "A") ;                   # one character
  call frame_append_hexa_data (internal_frame, "01 02 ff") ;
  call frame_append_data_array (internal_frame, get_pointer_len_bytes (4), 4) ;
More on decoders at @reference@

*** Specific commands
  output  --  ;                       # shows nothing more, until
  output  ++  ;
  save_position  start ;              # the position goes into the variable start
  goto_position  start ;
  move_position_bytes  -2 ;           # or a variable
  move_position_bits   3 ;
  print  "any text" ;
  print  ("length=%d", length) ;
  print  length ;                     # the field and its value
  print  header.* ;                   # every field whose name starts so
  debug_print  length ;               # only after output ++
  chat     "a message" ;
  note     ("%d bytes left", remaining) ;
  warning  "a message" ;
  error    "a message" ;
  fatal    "a message" ;              # an error, the next fields are still read
  print  byte_order ;                 # the byte order of the data and of the host
  print  output ;                     # the output level
  print  position ;                   # where reading stands
  chrono  label ;                     # the time spent

*** Others commands
  check_eof_distance_bytes  4 ;       # an error unless exactly 4 bytes are left
  check_eof_distance_bits   12 ;
  print  alias ;                      # every alias
  print  struct ;                     # every struct
  print  enum ;                       # every enum
  print  switch ;
  print  all ;                        # all of these, the byte order, output and position
  print  help ;                       # this text
  print  syntax ;                     # the same
More commands and examples at @reference@

*** Modifiers
  hide  uint16  reserved ;            # read, not shown
  show  uint16  detail ;              # shown even under output --
  forget  T_header  scratch ;         # its fields are forgotten after it
)";

// Works in one pass over each text, without building a changed copy: it alternates between writing
// a slice of the constant text and writing the address. The search looks at the constant text and
// never at what was written, so an address that happened to hold the marker would neither be
// replaced again nor keep the loop from ending. A text without a marker is written whole by the
// statement after the inner loop.
void print_help(std::ostream& os) {
    // Has to match the spelling in both texts letter for letter, 11 characters with the two "@". A
    // marker spelled otherwise in a text is not found and reaches the reader as it stands.
    constexpr std::string_view K_marker = "@reference@";
    // Computed once, before the loops, because the same address serves all the markers of both
    // texts. Holding it in a string of its own keeps the characters alive until the last write.
    const std::string address = documentation_address("reference.md");
    // The braces make a temporary list of two views, which lives as long as the loop; the views
    // are copied, not the characters. The order in the list is the order on the screen: types
    // first, as the commands build on them.
    for (const std::string_view text : {K_help_text_types, K_help_text_commands}) {
        // Index of the first character not yet written. It starts again at 0 for each text, since
        // the indexes of one text mean nothing in the other.
        std::size_t done = 0;
        // The inner parentheses matter: without them "at" would receive the result of the
        // comparison, 0 or 1, instead of the position. With the text "see @reference@ now", the
        // first search gives at = 4, so "see " and the address are written and done becomes 4 + 11
        // = 15. The next search, from 15, finds nothing and the loop ends with " now" still to
        // write. Moving done past the whole marker is also what makes each round advance.
        for (std::size_t at; (at = text.find(K_marker, done)) != std::string_view::npos;
             done = at + K_marker.size()) {
            // The length is at - done, as substr takes a count and not an end. It is 0 when a
            // marker opens the text or directly follows another one, and then the address alone is
            // written.
            os << text.substr(done, at - done) << address;
        }
        // Writes what follows the last marker, or the whole text if there was none. A marker at
        // the very end leaves done equal to the size, for which substr gives an empty view and
        // does not throw. Each text already ends with a line end, so the one added here shows as a
        // blank line after it.
        os << text.substr(done) << '\n';
    }
}

}  // namespace morvane
