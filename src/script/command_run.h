// Acting on a backslash command as a terminal does in a script: the sending commands, \r, \q,
// the conditionals, includes, variables and \encoding; every other command passes through.
#pragma once

namespace quillscan::script {

class reader;
struct input_frame;

// Reads and acts on the command at which the last scan of frame stopped, and queues its items.
void run_command(reader &owner, input_frame &frame);

}  // namespace quillscan::script
