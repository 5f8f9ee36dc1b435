#include "vthandles.h"

#include <unistd.h>
#include <zip.h>

#include <cerrno>

void TVtFd::Reset(int AFd) {
  if (FFd >= 0) close(FFd);
  FFd = AFd;
}

int TVtFd::Close() {
  if (FFd < 0) return 0;
  // Linux frees the descriptor even when close fails (EINTR included), so
  // it is never closed a second time.
  return close(Release()) == 0 ? 0 : errno;
}

void TVtZipDiscard::operator()(zip* AZip) const { zip_discard(AZip); }

void TVtZipFileClose::operator()(zip_file* AFile) const { zip_fclose(AFile); }
