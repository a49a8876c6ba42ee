#!/usr/bin/env python3
"""A misbehaving FTP server on 127.0.0.1 (passive mode only, any login): "/endless" is a file that never
ends, "/trickle" one that arrives two bytes a second, "/small.txt" an ordinary file; "/lying.txt",
"/short.txt" and "/sized.txt" are that file too, with a SIZE reply of fewer, more and its own bytes
(SIZE of any other file is not implemented); a listing of
"/endless-listing/" never ends, one of "/SendFiles" names the files uploaded there (which can be
fetched), any other names the three files and the folder "SendFiles".

Uploads are kept in memory. --upload says how the server takes one: "keep" (the default) answers 226;
"lose-reply" takes the whole file and closes the connection without answering; "lose-reply+1" does the
same but keeps one byte more than it got; "cut=N" keeps the first N bytes and closes the connection;
"refuse" answers 553 before any byte. With --no-delete a DELE is refused. --preload NAME=SIZE puts a
file of SIZE bytes in "/SendFiles" at the start."""
import argparse
import socket
import threading
import time

SMALL = b"ISA*00*small report~\r\n"
# What the SIZE reply says of a file; any other file has no SIZE.
DECLARED = {"lying.txt": 10, "short.txt": 40, "sized.txt": len(SMALL)}
LISTING_LINE = b"-rw-r--r--   1 ftp ftp      %d Jan 01 00:00 %s\r\n"


def passive_listener():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    listener.settimeout(10)
    return listener


def send_data(control, listener, chunks):
    """Sends what `chunks` yields on the data connection; 226 when it ends, 426 when the client hangs up."""
    control.sendall(b"150 Opening data connection.\r\n")
    try:
        data, _ = listener.accept()
    except OSError:
        control.sendall(b"425 No data connection.\r\n")
        return
    try:
        with data:
            for chunk in chunks:
                data.sendall(chunk)
        control.sendall(b"226 Transfer complete.\r\n")
    except OSError:
        try:
            control.sendall(b"426 Connection closed; transfer aborted.\r\n")
        except OSError:
            pass


def endless_file():
    block = b"\0" * 65536
    while True:
        yield block


def trickle():
    while True:
        yield b"x"
        time.sleep(0.5)


def endless_listing():
    n = 0
    while True:
        yield b"".join(LISTING_LINE % (n + i, b"REPORT%08d.TXT" % (n + i)) for i in range(500))
        n += 500


def small_listing():
    yield (LISTING_LINE % (len(SMALL), b"small.txt") + LISTING_LINE % (0, b"endless") + LISTING_LINE % (0, b"trickle")
           + b"drwxr-xr-x   1 ftp ftp        0 Jan 01 00:00 SendFiles\r\n")


UPLOADED = {}   # name -> bytes, the files uploaded to "/SendFiles"
LOCK = threading.Lock()


def uploaded_listing():
    with LOCK:
        yield b"".join(LISTING_LINE % (len(data), name.encode("latin-1")) for name, data in UPLOADED.items())


def receive_upload(control, listener, name, mode):
    """Takes an upload as `mode` says. Returns False when the control connection is to be dropped."""
    if mode == "refuse":
        control.sendall(b"553 Could not create file.\r\n")
        return True
    control.sendall(b"150 Ready for data.\r\n")
    data, _ = listener.accept()
    limit = int(mode.split("=")[1]) if mode.startswith("cut=") else None
    received = b""
    with data:
        while limit is None or len(received) < limit:
            chunk = data.recv(65536)
            if not chunk:
                break
            received += chunk
    if limit is not None:
        received = received[:limit]
    if mode == "lose-reply+1":
        received += b"x"
    with LOCK:
        UPLOADED[name] = received
    if mode != "keep":
        return False
    control.sendall(b"226 Transfer complete.\r\n")
    return True


def serve(control, options):
    listener = None
    cwd = "/"
    with control:
        control.sendall(b"220 Hostile test server.\r\n")
        reader = control.makefile("rb")
        for raw in reader:
            line = raw.decode("latin-1").rstrip("\r\n")
            verb, _, argument = line.partition(" ")
            verb = verb.upper()
            name = argument.rsplit("/", 1)[-1]
            if verb == "USER":
                control.sendall(b"331 Password please.\r\n")
            elif verb == "PASS":
                control.sendall(b"230 Logged in.\r\n")
            elif verb == "PWD":
                control.sendall(b'257 "/" is the current folder.\r\n')
            elif verb == "CWD":
                cwd = argument
                control.sendall(b"250 Folder changed.\r\n")
            elif verb == "TYPE":
                control.sendall(b"200 Type set.\r\n")
            elif verb == "EPSV":
                listener = passive_listener()
                port = listener.getsockname()[1]
                control.sendall(b"229 Entering Extended Passive Mode (|||%d|)\r\n" % port)
            elif verb == "PASV":
                listener = passive_listener()
                port = listener.getsockname()[1]
                control.sendall(b"227 Entering Passive Mode (127,0,0,1,%d,%d)\r\n" % (port // 256, port % 256))
            elif verb == "SIZE" and name in DECLARED:
                control.sendall(b"213 %d\r\n" % DECLARED[name])
            elif verb in ("SIZE", "MDTM"):
                control.sendall(b"502 Not implemented.\r\n")
            elif verb in ("LIST", "NLST", "MLSD"):
                place = cwd + argument
                chunks = (endless_listing() if "endless-listing" in place
                          else uploaded_listing() if "SendFiles" in place else small_listing())
                send_data(control, listener, chunks)
            elif verb == "STOR":
                if not receive_upload(control, listener, name, options.upload):
                    return
            elif verb == "DELE":
                with LOCK:
                    if options.no_delete or name not in UPLOADED:
                        control.sendall(b"550 Permission denied.\r\n")
                        continue
                    del UPLOADED[name]
                control.sendall(b"250 Deleted.\r\n")
            elif verb == "RETR":
                with LOCK:
                    kept = UPLOADED.get(name) if "SendFiles" in cwd + argument else None
                chunks = (iter([kept]) if kept is not None
                          else {"endless": endless_file(), "trickle": trickle()}.get(name, iter([SMALL])))
                send_data(control, listener, chunks)
            elif verb == "QUIT":
                control.sendall(b"221 Bye.\r\n")
                return
            else:
                control.sendall(b"200 OK.\r\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--upload", default="keep")
    parser.add_argument("--no-delete", action="store_true")
    parser.add_argument("--preload", action="append", default=[])
    args = parser.parse_args()
    for preload in args.preload:
        name, size = preload.split("=")
        UPLOADED[name] = b"y" * int(size)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", args.port))
    listener.listen(8)
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve, args=(connection, args), daemon=True).start()


if __name__ == "__main__":
    main()
