// Checks on a file panel model for tests: the model walks itself and reports
// the first broken rule, so a test can assert it after every change, and a
// listing turns into a vector so a failing comparison prints all names.
#pragma once
#include <string>
#include <vector>

class TVtFilePanelModel;

// "" when the model is sound, else the first broken rule: the parent entry
// only at the top, the marked count equal to the marked entries (the parent
// never marked), the order of the sort rule (parent, folders, files, each
// group by its comparison), the cursor on an entry (-1 or 0 when empty).
std::string VtTestCheckModel(const TVtFilePanelModel& m);
// The names in listing order.
std::vector<std::string> VtTestNames(const TVtFilePanelModel& m);
