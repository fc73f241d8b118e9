#!/usr/bin/python3
"""A throw-away FTP server for tests: anonymous login with write access to one folder, on
loopback. Prints "PORT <n>" on stdout once it listens, and runs until it gets SIGTERM."""

import argparse
import logging
import signal
import sys
import warnings

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True, help="folder the anonymous user sees as /")
    parser.add_argument("--port", type=int, default=0, help="0 picks a free port")
    parser.add_argument("--perm", default="elradfmwMT", help="pyftpdlib permission letters")
    parser.add_argument("--log", help="file for the server's command log")
    args = parser.parse_args()

    if args.log:
        # DEBUG also records every command and reply, which tests read back.
        logging.basicConfig(filename=args.log, level=logging.DEBUG)
    else:
        logging.basicConfig(level=logging.WARNING)

    # Write access for anonymous is the point of this server.
    warnings.filterwarnings("ignore", message="write permissions assigned to anonymous user.")
    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(args.root, perm=args.perm)
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.banner = "test server ready"

    server = FTPServer(("127.0.0.1", args.port), handler)

    def stop(_signum, _frame):
        server.close_all()
        sys.exit(0)

    signal.signal(signal.SIGTERM, stop)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
