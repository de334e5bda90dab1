"""The four servers of the benchmark over one folder of files: ours and its peers, each started
on its own loopback port and configured fairly (one worker, sendfile, no access log, every
answer with Connection: close)."""

import os
import signal
import socket
import subprocess
import time
from dataclasses import dataclass, field


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


@dataclass
class Server:
    name: str
    argv: list
    cwd: str = None
    env: dict = field(default_factory=dict)
    redirects: bool = True  # can it be configured to answer the redirect route with a 302?
    gzip: bool = False  # does it answer the page gzip-compressed (from a file compressed once)?
    peer: bool = True  # a peer, or a build of ours (ours ÷ best peer counts peers only)
    port: int = 0
    process: subprocess.Popen = None

    def environment(self):
        env = dict(os.environ, **self.env)
        for name in ("MP3_SKINS_DIR", "MP3_LIBRARY_DIR"):
            env.pop(name, None)
        return env

    def start(self):
        self.process = subprocess.Popen(self.argv, cwd=self.cwd, env=self.environment(), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                time.sleep(0.02)
        self.stop()
        raise RuntimeError(f"{self.name} did not start listening on port {self.port}")

    def stop(self):
        if self.process is None:
            return
        try:
            os.killpg(self.process.pid, signal.SIGTERM)
            self.process.wait(timeout=10)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        self.process = None


def ours(program, root, name="ours", gzip=True):
    port = free_port()
    # Run from the folder, so its skins/ and library/ are the first folders searched.
    return Server(name, [program, "--port", str(port)], cwd=root, env={"BROWSER": "none"}, port=port, gzip=gzip,
                  peer=False)


def nginx(root, work, remote):
    port = free_port()
    prefix = os.path.join(work, "nginx")
    os.makedirs(prefix, exist_ok=True)
    conf = os.path.join(prefix, "nginx.conf")
    with open(conf, "w") as out:
        out.write(f"""daemon off;
master_process on;
worker_processes 1;
user root;
pid {prefix}/nginx.pid;
error_log {prefix}/error.log;
events {{ worker_connections 1024; }}
http {{
    include /etc/nginx/mime.types;
    access_log off;
    sendfile on;
    gzip_static on;
    keepalive_timeout 0;
    client_body_temp_path {prefix}/body;
    server {{
        listen 127.0.0.1:{port};
        root {root};
        location = /library/missing.mp3 {{ return 302 {remote}/library/missing.mp3; }}
    }}
}}
""")
    return Server("nginx", ["nginx", "-p", prefix, "-c", conf], port=port, gzip=True)


def lighttpd(root, work, remote):
    port = free_port()
    prefix = os.path.join(work, "lighttpd")
    os.makedirs(prefix, exist_ok=True)
    conf = os.path.join(prefix, "lighttpd.conf")
    with open(conf, "w") as out:
        out.write(f"""server.document-root = "{root}"
server.bind = "127.0.0.1"
server.port = {port}
server.errorlog = "{prefix}/error.log"
server.max-keep-alive-requests = 0
server.network-backend = "sendfile"
index-file.names = ("index.html")
server.modules += ("mod_redirect")
url.redirect = ("^/library/missing\\.mp3$" => "{remote}/library/missing.mp3")
url.redirect-code = 302
mimetype.assign = (".html" => "text/html; charset=utf-8", ".jpg" => "image/jpeg", ".mp3" => "audio/mpeg")
""")
    return Server("lighttpd", ["lighttpd", "-D", "-f", conf], port=port)


def http_server(root):
    port = free_port()
    # It closes every connection after its answer (HTTP/1.0 handling); it has no redirects.
    return Server("http.server", ["/usr/bin/python3", "-m", "http.server", "--bind", "127.0.0.1",
                                  "--directory", root, str(port)], port=port, redirects=False)


def all_servers(program, root, work, remote, before=None, page_only=False):
    """Ours first; then, when before names another build of ours, that build (its gzip row shows what it
    answered a request accepting gzip with, which may be the page as it is); then the peers: only nginx
    when page_only."""
    builds = [ours(program, root)] + ([ours(before, root, "ours before", gzip=False)] if before else [])
    if page_only:
        return builds + [nginx(root, work, remote)]
    return builds + [nginx(root, work, remote), lighttpd(root, work, remote), http_server(root)]
