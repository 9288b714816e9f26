#!/usr/bin/env python3
"""The benches' FTP server: pyftpdlib on 127.0.0.1 serving FOLDER to the user "bench", whose password comes from
ORBIKA_BENCH_FTP_PASSWORD. Prints the port it listens on, then serves until it is killed.

Usage: ORBIKA_BENCH_FTP_PASSWORD=... bench/ftp_server.py FOLDER
"""
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

logging.basicConfig(level=logging.WARNING)
authorizer = DummyAuthorizer()
authorizer.add_user("bench", os.environ["ORBIKA_BENCH_FTP_PASSWORD"], sys.argv[1], perm="elradfmw")
FTPHandler.authorizer = authorizer
# pyftpdlib 1.5.7 drops a passive data connection that arrived before its command when its loop polls that channel
# meanwhile, which several sessions at once make frequent; keep it until its command comes.
DTPHandler.readable = lambda self: self.receive if self._initialized else False
server = FTPServer(("127.0.0.1", 0), FTPHandler)
server.max_cons = 256
print(server.address[1], flush=True)
server.serve_forever()
