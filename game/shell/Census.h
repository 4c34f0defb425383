// The census of what the application holds: its buses' components, subscriptions and receive-all hooks,
// its periodic callbacks, close-query handlers and platform timer, and the windows and dialogs there are,
// each counted by name. Taken at the main menu after every flow, it shows what a flow left behind.
#pragma once

#include <map>
#include <string>
#include <vector>

class Application;

namespace shell {

// Each thing by name with how many there are:
//   "component <bus> / <component>"                 a component attached to a bus
//   "subscription <bus> / <receiver> / <message>"   a live subscription, its receiver named by the
//                                                   component it is ("?" for another receiver)
//   "hook <bus> / <component>"                      a receive-all hook (the relays between buses among them)
//   "periodic <receiver>"                           a periodic callback, active or suspended
//   "close query"                                   a close-query handler
//   "timer"                                         the application's timer behind the periodic callbacks
//   "window <class>"                                a window, of any depth
//   "dialog <caption>"                              a top-level dialog window
using Census = std::map<std::string, int>;

Census TakeCensus(Application& app);

// The names whose counts differ, as "<name>: <before> -> <after>", in name order.
std::vector<std::string> CensusDifference(const Census& before, const Census& after);

// How many dialogs the census counts.
int DialogsIn(const Census& census);

}  // namespace shell
