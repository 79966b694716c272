#pragma once
// Script commands that drive the device stand-ins (every ScriptRunner has them):
//   pick-picture FILE           the next gallery pick returns FILE
//   pick-files FILE...          the next file dialog returns these files
//   camera-frames FILE...       the playing camera shows these pictures, one a frame
//                               ($NAME in a file name is taken from the environment)
//   deny-permission NAME        requests of the runtime permission NAME are denied
//   expect-opened URL           URL was opened in the browser
//   expect-shared TEXT          something was shared with the message TEXT
// Files must exist when the command runs.

namespace platform {

class ScriptRunner;

void AddDeviceCommands(ScriptRunner& runner);

}  // namespace platform
