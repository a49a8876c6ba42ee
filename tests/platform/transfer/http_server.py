#!/usr/bin/env python3
"""HTTP server for the transfer tests, on 127.0.0.1 only.

GET  /files/<name>    the file <name> from the served folder (404 when missing)
GET  /status/<code>   answers <code> with the body "status <code>"
GET  /redirect/<name> answers 302 to /files/<name>
GET  /stall           sends half a body and then nothing
POST /echo            answers 200 with "<content type>|<body>"

Misbehaving answers with the file <name>, for the downloads that must not be taken:
GET  /short/<name>    announces more bytes than it sends, then closes
GET  /chunked-cut/<name> sends half the file in one chunk and closes without the last chunk
GET  /http10-cut/<name>  answers HTTP/1.0 without a length, sends half the file and closes
GET  /html/<name>     answers 200 with a web page
GET  /empty/<name>    answers 200 with no body
GET  /stall/<name>    announces the file's length, sends half of it and then nothing

GET or POST /redirect-to/<code>?<address> answers <code> with Location <address>.
With --cert and --key it speaks HTTPS; with --log every request line (and a POST's body) is
appended to that file.
"""
import argparse
import http.server
import os
import ssl
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, code, body, headers=None):
        self.send_response(code)
        self.send_header("Content-Length", str(len(body)))
        for key, value in (headers or {}).items():
            self.send_header(key, value)
        self.end_headers()
        self.wfile.write(body)

    def record(self, body=b""):
        if self.server.log:
            with open(self.server.log, "ab") as f:
                f.write(self.requestline.encode() + b"\n" + body + b"\n")

    def served(self, prefix):
        path = os.path.join(self.server.root, os.path.basename(self.path[len(prefix):]))
        if not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def misbehave(self):
        for prefix in ("/short/", "/chunked-cut/", "/http10-cut/", "/html/", "/empty/", "/stall/"):
            if self.path.startswith(prefix):
                break
        else:
            return False
        data = self.served(prefix)
        if data is None:
            self.reply(404, b"not found")
            return True
        half = data[: len(data) // 2]
        self.close_connection = True
        if prefix == "/short/":
            self.send_response(200)
            self.send_header("Content-Length", str(len(data) + 100))
            self.end_headers()
            self.wfile.write(data)
        elif prefix == "/chunked-cut/":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            self.wfile.write(b"%x\r\n" % len(half) + half + b"\r\n")
        elif prefix == "/http10-cut/":
            self.wfile.write(b"HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n" + half)
        elif prefix == "/html/":
            self.reply(200, b"<html><body><h1>Maintenance</h1>Back soon.</body></html>", {"Content-Type": "text/html"})
        elif prefix == "/empty/":
            self.reply(200, b"")
        else:
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(half)
            self.wfile.flush()
            time.sleep(30)
        return True

    def redirect(self):
        if not self.path.startswith("/redirect-to/"):
            return False
        code, _, target = self.path[len("/redirect-to/"):].partition("?")
        self.reply(int(code), b"", {"Location": target})
        return True

    def do_GET(self):
        self.record()
        if self.misbehave() or self.redirect():
            return
        if self.path.startswith("/files/"):
            name = os.path.basename(self.path[len("/files/"):])
            path = os.path.join(self.server.root, name)
            if not os.path.isfile(path):
                return self.reply(404, b"not found")
            with open(path, "rb") as f:
                return self.reply(200, f.read())
        if self.path.startswith("/status/"):
            code = int(self.path[len("/status/"):])
            return self.reply(code, b"status %d" % code)
        if self.path.startswith("/redirect/"):
            return self.reply(302, b"", {"Location": "/files/" + self.path[len("/redirect/"):]})
        if self.path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"x" * 500)
            self.wfile.flush()
            time.sleep(30)
            return
        self.reply(404, b"not found")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        self.record(body)
        if self.redirect():
            return
        if self.path == "/echo":
            return self.reply(200, self.headers.get("Content-Type", "").encode() + b"|" + body)
        self.reply(404, b"not found")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--log")
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.root = args.root
    server.log = args.log
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
