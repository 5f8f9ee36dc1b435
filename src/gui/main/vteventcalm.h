// Whether the event loop runs on its own: no modal window, no pop-up menu and
// no nested loop (a question or a progress window that lets events through).
// Work that changes the panels by itself (a re-read after a change on disk, a
// listing that came back from its worker) waits until then, because a command
// in such a loop holds entries of the models.
#pragma once

bool VtEventLoopCalm();
