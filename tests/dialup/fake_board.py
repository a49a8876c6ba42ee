#!/usr/bin/env python3
"""A fake modem and clearinghouse bulletin board behind a pseudo-terminal.

socat gives the dialling side a pseudo-terminal and runs this script with the other end of the line
as its standard input and output; when the script ends, socat closes the pseudo-terminal, which the
dialling side sees as the line dropping. The script answers the Hayes commands of the dialling side,
then plays a CareVu or an Availity board: log-on, main menu, upload (lrzsz rz), mailbox and download
(lrzsz sz), log-off. Every key it receives is written to the log, one "recv" line per key or line,
so tests can check exactly what the session sent; transfers and the end of the call are logged too.
"""
import argparse
import os
import select
import subprocess
import sys
import time

READ_TIMEOUT = 60.0


class Hangup(Exception):
    pass


class Line:
    def __init__(self, log):
        self.fd_in, self.fd_out = 0, 1
        self.buffer = b""
        self.log = log

    def write(self, text):
        os.write(self.fd_out, text.encode("latin-1") if isinstance(text, str) else text)

    def fill(self, timeout=READ_TIMEOUT):
        ready, _, _ = select.select([self.fd_in], [], [], timeout)
        if not ready:
            raise Hangup("silence")
        try:
            data = os.read(self.fd_in, 4096)
        except OSError:
            data = b""
        if not data:
            raise Hangup("closed")
        self.buffer += data
        # The Hayes escape: the caller takes the modem back and hangs up ("+++", then "ATH0").
        escape = self.buffer.find(b"+++")
        if escape >= 0:
            deadline = time.time() + 2
            while b"\r" not in self.buffer[escape:] and time.time() < deadline:
                ready, _, _ = select.select([self.fd_in], [], [], 0.1)
                if ready:
                    self.buffer += os.read(self.fd_in, 4096)
            self.logged(self.buffer[escape:])
            raise Hangup("escape")

    def logged(self, data):
        self.log.write("recv " + data.decode("latin-1").replace("\r", "\\r").replace("\n", "\\n") + "\n")
        return data

    def read_line(self):
        while b"\r" not in self.buffer:
            self.fill()
        line, self.buffer = self.buffer.split(b"\r", 1)
        return self.logged(line + b"\r")

    def read_key(self):
        while not self.buffer:
            self.fill()
        key, self.buffer = self.buffer[:1], self.buffer[1:]
        return self.logged(key)

    def discard_input(self):
        """Drops what the other side's transfer program sent after the transfer ended."""
        self.buffer = b""
        while select.select([self.fd_in], [], [], 0.2)[0]:
            if not os.read(self.fd_in, 4096):
                raise Hangup("closed")

    def run(self, command, cwd):
        result = subprocess.run(command, stdin=self.fd_in, stdout=self.fd_out, stderr=subprocess.DEVNULL, cwd=cwd,
                                timeout=120)
        self.discard_input()
        return result.returncode == 0


def protocol_flags(key):
    return ["--ymodem"] if key.lower() == b"y" else []


class Board:
    def __init__(self, args, line, log):
        self.args, self.line, self.log = args, line, log
        self.carevu = args.board == "carevu"
        self.waiting = sorted(os.listdir(args.outbox)) if args.outbox and os.path.isdir(args.outbox) else []

    def menu(self):
        if self.carevu:
            self.line.write("\r\nMain Menu\r\n1) Download messages\r\n2) Upload claims\r\n"
                            "Enter a choice or 'q' to quit: ")
        else:
            self.line.write("\r\nMain Menu\r\n1) Download\r\n2) Upload\r\n3) Mailbox\r\nQ) Log off\r\nSelection: ")

    def log_on(self):
        self.line.write("\r\nWelcome to the claims board\r\nlogin: ")
        self.line.read_line()
        self.line.write("\r\nPassword? ")
        self.line.read_line()
        self.line.write("\r\nPress Enter to continue ->" if not self.carevu else "\r\nPress Enter to continue")
        self.line.read_line()

    def upload(self):
        if self.carevu:
            self.line.write("\r\nSelect a protocol, z or y: ")
        else:
            self.line.write("\r\nProtocols: Z) Zmodem  Y) Ymodem  Q) QUIT\r\nChoice: ")
        key = self.line.read_key()
        self.line.write("\r\nBegin your upload now...\r\n" if self.carevu else "\r\nStart sending your file.\r\n")
        if self.args.drop_upload:
            self.line.fill()
            self.log.write("drop\n")
            raise Hangup("dropped")
        before = set(os.listdir(self.args.inbox))
        ok = self.line.run(["rz", "--binary"] + protocol_flags(key), self.args.inbox)
        for name in sorted(set(os.listdir(self.args.inbox)) - before):
            self.log.write("upload %s %d\n" % (name, os.path.getsize(os.path.join(self.args.inbox, name))))
        if not ok:
            self.log.write("upload failed\n")
        self.line.write("\r\nUpload received. Press Enter to continue")
        self.line.read_line()

    def send_waiting(self, key):
        files = [os.path.join(self.args.outbox, name) for name in self.waiting]
        if self.args.stall_download:
            sender = subprocess.Popen(["sz", "--binary"] + protocol_flags(key) + files, stdin=self.line.fd_in,
                                      stdout=self.line.fd_out, stderr=subprocess.DEVNULL)
            time.sleep(0.3)
            sender.kill()
            sender.wait()
            self.log.write("download stalled\n")
            while True:   # silent, until the caller hangs up
                self.line.buffer = b""
                self.line.fill()
        ok = self.line.run(["sz", "--binary"] + protocol_flags(key) + files, self.args.outbox)
        self.log.write("download %s %s\n" % (" ".join(self.waiting), "ok" if ok else "failed"))
        self.waiting = []

    def carevu_download(self):
        if not self.waiting:
            self.line.write("\r\nNo new messages. Press Enter to continue")
            self.line.read_line()
            return
        self.line.write("\r\n%d new messages.\r\n" % len(self.waiting))
        key = self.line.read_key()
        self.line.write("\r\nDownload all messages Y/N or Q to quit: ")
        self.line.read_key()
        self.send_waiting(key)

    def availity_mailbox(self):
        self.line.write("\r\nEnter file pattern: ")
        self.line.read_line()
        if not self.waiting:
            self.line.write("\r\nNo files match *.*\r\nEnter pattern or q to quit: ")
            self.line.read_key()
            return
        for name in self.waiting:
            self.line.write("\r\n%s" % name)
        self.line.write("\r\nEnter pattern or q to quit: ")
        self.line.read_line()

    def availity_download(self):
        self.line.write("\r\nProtocols: Z) Zmodem  Y) Ymodem  Q) QUIT\r\nChoice: ")
        key = self.line.read_key()
        self.line.write("\r\nDownload all messages, y or n, or q to quit: ")
        self.line.read_key()
        self.line.write("\r\nStart receiving your file.\r\n")
        self.send_waiting(key)
        self.line.write("\r\nDownload complete. Press Enter to continue")
        self.line.read_line()

    def serve(self):
        self.log_on()
        while True:
            self.menu()
            choice = self.line.read_line().strip().lower()
            if choice == b"q":
                self.line.write("\r\nGoodbye\r\n")
                time.sleep(0.1)
                self.line.write("\r\nNO CARRIER\r\n")
                self.log.write("logoff\n")
                return
            if choice == b"2":
                self.upload()
            elif choice == b"1":
                self.carevu_download() if self.carevu else self.availity_download()
            elif choice == b"3" and not self.carevu:
                self.availity_mailbox()


def answer_modem(args, line):
    """Plays the modem until a call connects; returns False when the dial fails."""
    while True:
        command = line.read_line().strip().upper()
        if command.startswith(b"ATH"):
            raise Hangup("on hook")
        if command.startswith(b"ATD"):
            if args.dial == "busy":
                line.write("\r\nBUSY\r\n")
                return False
            if args.dial == "nodialtone":
                line.write("\r\nNO DIALTONE\r\n")
                return False
            line.write("\r\nCONNECT 19200\r\n")
            return True
        line.write("\r\nOK\r\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--board", choices=["carevu", "availity"], required=True)
    parser.add_argument("--dial", choices=["connect", "busy", "nodialtone"], default="connect")
    parser.add_argument("--no-login", action="store_true", help="connect, then never show a prompt")
    parser.add_argument("--drop-upload", action="store_true", help="hang up once the upload has begun")
    parser.add_argument("--stall-download", action="store_true", help="go silent in the middle of a download")
    parser.add_argument("--inbox", default="")
    parser.add_argument("--outbox", default="")
    args = parser.parse_args()

    log = open(args.log + ".new", "w", buffering=1)
    with open(args.log + ".pid", "w") as pid:
        pid.write(str(os.getpid()))
    os.rename(args.log + ".new", args.log)
    line = Line(log)
    try:
        while not answer_modem(args, line):
            pass
        if args.no_login:
            while True:
                line.read_line()
        Board(args, line, log).serve()
    except Hangup:
        pass
    log.write("hangup\n")
    log.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
