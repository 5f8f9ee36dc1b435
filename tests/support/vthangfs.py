#!/usr/bin/python3
# A file system that stops answering, as a hung NFS, SMB or SSHFS mount does:
# names and sizes come at once, but reading any file and listing the folder
# "stuck" never return. Started by tests/support/vttesthangfs.cpp; it runs in
# the foreground until the test kills it, which fails every blocked call.
#
#   /hang.txt  /hang.png  /hang.zip   files whose reads block
#   /open/     a folder that lists (one.txt, two.png; their reads block too)
#   /stuck/    a folder whose listing blocks (it holds inside.txt)
#   /half/     a folder that lists 600 files (f000.txt ...) and then blocks
#   /.blocked  readable at once: how many calls are blocked right now
import errno
import stat
import sys
import threading
import time

from fusepy import FUSE, FuseOSError, Operations

FILES = {
    "/hang.txt": 100000,
    "/hang.png": 5000000,
    "/hang.zip": 200000,
    "/open/one.txt": 1000,
    "/open/two.png": 300000,
    "/stuck/inside.txt": 10,
}
DIRS = {
    "/": ["hang.txt", "hang.png", "hang.zip", "open", "stuck", "half"],
    "/open": ["one.txt", "two.png"],
    "/stuck": None,
    "/half": None,
}
HALF = ["f%03d.txt" % i for i in range(600)]
for name in HALF:
    FILES["/half/" + name] = 10
CALL = threading.local()  # the offset of the folder read being answered


class OffsetFuse(FUSE):
    """Passes the offset of a folder read on, so a listing can stop half-way."""

    def readdir(self, path, buf, filler, offset, fip):
        CALL.offset = offset
        return super().readdir(path, buf, filler, offset, fip)


class HangFs(Operations):
    def __init__(self):
        self.guard = threading.Lock()
        self.blocked = 0
        self.now = time.time()

    def block(self):
        with self.guard:
            self.blocked += 1
        threading.Event().wait()  # until the process is killed

    def count_text(self):
        with self.guard:
            return ("%d\n" % self.blocked).encode()

    def getattr(self, path, fh=None):
        base = dict(st_uid=0, st_gid=0, st_atime=self.now, st_mtime=self.now, st_ctime=self.now)
        if path in DIRS:
            return dict(base, st_mode=stat.S_IFDIR | 0o755, st_nlink=2)
        if path in FILES:
            return dict(base, st_mode=stat.S_IFREG | 0o644, st_nlink=1, st_size=FILES[path])
        if path == "/.blocked":
            return dict(base, st_mode=stat.S_IFREG | 0o444, st_nlink=1, st_size=16)
        raise FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        if path == "/half":
            names = [".", ".."] + HALF
            start = getattr(CALL, "offset", 0)
            if start >= len(names):
                self.block()
            return [(name, None, i + 1) for i, name in enumerate(names) if i >= start]
        names = DIRS.get(path, [])
        if names is None:
            self.block()
        return [".", ".."] + names

    def open(self, path, flags):
        if path not in FILES and path != "/.blocked":
            raise FuseOSError(errno.ENOENT)
        return 0

    def read(self, path, size, offset, fh):
        if path == "/.blocked":
            return self.count_text()[offset : offset + size]
        self.block()
        return b""


if __name__ == "__main__":
    # direct_io: the size of /.blocked is a guess, its reads must not be cut to it.
    OffsetFuse(HangFs(), sys.argv[1], foreground=True, nothreads=False, direct_io=True)
