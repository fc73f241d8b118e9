#!/usr/bin/python3
"""A throw-away FTP server for tests: anonymous login with write access to one folder, on
loopback. Prints "PORT <n>" on stdout once it listens, and runs until it gets SIGTERM.

--fault STEP:KIND[=MS][@N] (repeatable) shapes the answer to one step, once in the whole run:
STEP is a command (USER, PASS, PWD, CWD, MKD, DELE, EPRT, TYPE, STOR, QUIT) or CONNECT for the
greeting, @N its Nth arrival (default the first). KIND: mute (no answer, the connection stays),
wrong (the reply code 999), double (the reply twice at once), drop (the control connection
closes instead of answering), slow=MS (the step is served MS milliseconds late)."""

import argparse
import collections
import logging
import signal
import sys
import warnings

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


class Fault:
    def __init__(self, text):
        step, _, rest = text.partition(":")
        rest, _, nth = rest.partition("@")
        kind, _, ms = rest.partition("=")
        if not step or kind not in ("mute", "wrong", "double", "drop", "slow") or (kind == "slow") != bool(ms):
            raise argparse.ArgumentTypeError("bad fault %r (STEP:KIND[=MS][@N])" % text)
        self.step = step.upper()
        self.kind = kind
        self.delay = int(ms) / 1000.0 if ms else 0.0
        self.nth = int(nth) if nth else 1


class FaultyHandler(FTPHandler):
    """Serves as pyftpdlib does, except at the steps that the faults name."""

    faults = []
    arrivals = collections.Counter()

    def _fault_at(self, step):
        FaultyHandler.arrivals[step] += 1
        for fault in FaultyHandler.faults:
            if fault.step == step and fault.nth == FaultyHandler.arrivals[step]:
                return fault
        return None

    def _serve(self, fault, serve):
        """Serves a step as its fault shapes it; serve() answers it."""
        if fault is None:
            serve()
        elif fault.kind == "mute":
            self.logline("fault: %s never answered" % fault.step)
        elif fault.kind == "drop":
            self.logline("fault: connection dropped at %s" % fault.step)
            self.close()
        elif fault.kind == "slow":
            self.ioloop.call_later(fault.delay, lambda: None if self._closed else serve())
        else:
            self._reply_fault = fault.kind
            serve()

    def respond(self, resp, logfun=logging.debug):
        kind, self._reply_fault = getattr(self, "_reply_fault", None), None
        if kind == "wrong":
            resp = "999" + resp[3:]
        if kind == "double":
            # One push, so that both copies leave in one send.
            self._last_response = resp
            self.push("%s\r\n%s\r\n" % (resp, resp))
            self.logline("-> %s (twice)" % resp)
            return
        FTPHandler.respond(self, resp, logfun)

    def handle(self):
        self._serve(self._fault_at("CONNECT"), lambda: FTPHandler.handle(self))

    def pre_process_command(self, line, cmd, arg):
        self._serve(self._fault_at(cmd.upper()), lambda: FTPHandler.pre_process_command(self, line, cmd, arg))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True, help="folder the anonymous user sees as /")
    parser.add_argument("--port", type=int, default=0, help="0 picks a free port")
    parser.add_argument("--perm", default="elradfmwMT", help="pyftpdlib permission letters")
    parser.add_argument("--log", help="file for the server's command log")
    parser.add_argument("--fault", type=Fault, action="append", default=[], help="STEP:KIND[=MS][@N]")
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
    handler = FaultyHandler
    handler.faults = args.fault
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
