#!/usr/bin/env python3
"""A proxy that forwards nothing, on 127.0.0.1 only: every byte a client sends is appended to the
record file, and every request is answered "502 Bad Gateway" with a small web page, as a real proxy
answers when it cannot reach the server."""
import argparse
import socket
import threading


def serve(connection, record, lock):
    with connection:
        connection.settimeout(5)
        try:
            data = connection.recv(65536)
        except OSError:
            return
        with lock, open(record, "ab") as f:
            f.write(data)
        page = b"<html><body>502 Bad Gateway</body></html>"
        connection.sendall(b"HTTP/1.1 502 Bad Gateway\r\nContent-Type: text/html\r\nContent-Length: %d\r\n"
                           b"Connection: close\r\n\r\n" % len(page) + page)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--record", required=True)
    args = parser.parse_args()
    open(args.record, "wb").close()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", args.port))
    listener.listen(8)
    lock = threading.Lock()
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve, args=(connection, args.record, lock), daemon=True).start()


if __name__ == "__main__":
    main()
