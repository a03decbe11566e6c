#!/usr/bin/env python3
"""Runs a network test program beside real servers of its own on 127.0.0.1.

net_servers.py PROGRAM [ARGS...]

Starts lighttpd (plain files, a 301/302/307 chain, a redirect loop, a Basic-auth area, a
large file, and TLS with a certificate from a test CA made for the run, beside two that
fail verification) and tinyproxy (with Basic authentication) on free loopback ports, runs
the program with their ports and folders in QXM_TEST_* variables, and stops both servers
and removes their folder afterwards, whatever the program's end. Nothing listens or
connects anywhere but 127.0.0.1.
"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

USER, PASSWORD = "tester", "right-password"
PROXY_USER, PROXY_PASSWORD = "proxyuser", "proxy-password"


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_listening(port, process, seconds=20.0):
    end = time.time() + seconds
    while time.time() < end:
        if process.poll() is not None:
            return False
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.5):
                return True
        except OSError:
            time.sleep(0.05)
    return False


def run(*command, cwd=None):
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates(folder):
    """A test CA, a server certificate it signs for localhost and 127.0.0.1, one it signs
    for another name, and a self-signed one for localhost."""
    def ssl(*args):
        run("openssl", *args, cwd=folder)

    ssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
        "-days", "3", "-subj", "/CN=QXM Test CA",
        "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    for name, san in (("good", "DNS:localhost,IP:127.0.0.1"), ("wrongname", "DNS:other.invalid")):
        with open(os.path.join(folder, name + ".ext"), "w") as f:
            f.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                    "extendedKeyUsage=serverAuth\nsubjectAltName=" + san + "\n")
        ssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", name + ".key", "-out", name + ".csr",
            "-subj", "/CN=" + ("localhost" if name == "good" else "other.invalid"))
        ssl("x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-out", name + ".pem", "-days", "2", "-extfile", name + ".ext")
    ssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "selfsigned.key",
        "-out", "selfsigned.pem", "-days", "2", "-subj", "/CN=localhost",
        "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1")


def make_files(www):
    os.makedirs(os.path.join(www, "auth"))
    os.makedirs(os.path.join(www, "dir"))
    with open(os.path.join(www, "small.txt"), "wb") as f:
        f.write(b"Hello, network!\n")
    with open(os.path.join(www, "dir", "inner.txt"), "wb") as f:
        f.write(b"inner file\n")
    with open(os.path.join(www, "auth", "secret.txt"), "wb") as f:
        f.write(b"the secret\n")
    with open(os.path.join(www, "with space.txt"), "wb") as f:
        f.write(b"spaced\n")
    # Not a multiple of any read size the tests use.
    with open(os.path.join(www, "large.bin"), "wb") as f:
        f.write(os.urandom(3 * 1024 * 1024 + 777))
    size = int(os.environ.get("QXM_BENCH_FILE_MB", "0"))
    if size > 0:
        with open(os.path.join(www, "bench.bin"), "wb") as f:
            block = os.urandom(1024 * 1024)
            for _ in range(size):
                f.write(block)


def lighttpd_config(root, www, ports):
    redirects = [("r301", "/r302", 301), ("r302", "/r307", 302), ("r307", "/small.txt", 307),
                 ("rel", "dir/inner.txt", 302), ("loop", "/loop", 302),
                 ("toftp", "ftp://127.0.0.1/small.txt", 302),
                 ("tolocalhost", "http://localhost:%d/small.txt" % ports["http"], 302)]
    lines = [
        'server.document-root = "%s"' % www,
        'server.bind = "127.0.0.1"',
        'server.port = %d' % ports["http"],
        'server.errorlog = "%s/lighttpd.log"' % root,
        'server.modules = ("mod_access", "mod_auth", "mod_authn_file", "mod_redirect", "mod_openssl")',
        'server.max-keep-alive-requests = 0',
        'mimetype.assign = (".txt" => "text/plain", "" => "application/octet-stream")',
        'auth.backend = "plain"',
        'auth.backend.plain.userfile = "%s/users"' % root,
        'auth.require = ("/auth/" => ("method" => "basic", "realm" => "test area", "require" => "valid-user"))',
    ]
    for source, target, code in redirects:
        lines.append('$HTTP["url"] == "/%s" { url.redirect = ("" => "%s") url.redirect-code = %d }'
                     % (source, target, code))
    for key, pem in (("https", "good"), ("https_wrongname", "wrongname"), ("https_selfsigned", "selfsigned")):
        lines.append('$SERVER["socket"] == "127.0.0.1:%d" { ssl.engine = "enable" '
                     'ssl.pemfile = "%s/%s.pem" ssl.privkey = "%s/%s.key" }'
                     % (ports[key], root, pem, root, pem))
    with open(os.path.join(root, "users"), "w") as f:
        f.write("%s:%s\n" % (USER, PASSWORD))
    path = os.path.join(root, "lighttpd.conf")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


def tinyproxy_config(root, ports):
    lines = [
        "Port %d" % ports["proxy"],
        "Listen 127.0.0.1",
        "Timeout 30",
        "MaxClients 20",
        "Allow 127.0.0.1",
        'LogFile "%s/tinyproxy.log"' % root,
        "LogLevel Info",
        "BasicAuth %s %s" % (PROXY_USER, PROXY_PASSWORD),
        "ConnectPort %d" % ports["https"],
        "DisableViaHeader Yes",
    ]
    path = os.path.join(root, "tinyproxy.conf")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


def start(command, port):
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               stdin=subprocess.DEVNULL, start_new_session=True)
    if wait_listening(port, process):
        return process
    stop(process)
    return None


def stop(process):
    if process and process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = tempfile.mkdtemp(prefix="qxm-net-servers-")
    servers = []
    try:
        www = os.path.join(root, "www")
        make_files(www)
        make_certificates(root)
        for attempt in range(5):
            ports = {k: free_port() for k in ("http", "https", "https_wrongname", "https_selfsigned", "proxy")}
            if len(set(ports.values())) < len(ports):
                continue
            config = lighttpd_config(root, www, ports)
            web = start(["lighttpd", "-D", "-f", config], ports["http"])
            if not web:
                continue
            if not all(wait_listening(ports[k], web) for k in ("https", "https_wrongname", "https_selfsigned")):
                stop(web)
                continue
            proxy = start(["tinyproxy", "-d", "-c", tinyproxy_config(root, ports)], ports["proxy"])
            if not proxy:
                stop(web)
                continue
            servers = [web, proxy]
            break
        if not servers:
            for log in ("lighttpd.log", "tinyproxy.log"):
                p = os.path.join(root, log)
                if os.path.exists(p):
                    sys.stderr.write(open(p).read())
            print("net_servers: the test servers could not be started", file=sys.stderr)
            return 1
        env = dict(os.environ)
        env.update({
            "QXM_TEST_HTTP_PORT": str(ports["http"]),
            "QXM_TEST_HTTPS_PORT": str(ports["https"]),
            "QXM_TEST_HTTPS_WRONGNAME_PORT": str(ports["https_wrongname"]),
            "QXM_TEST_HTTPS_SELFSIGNED_PORT": str(ports["https_selfsigned"]),
            "QXM_TEST_PROXY_PORT": str(ports["proxy"]),
            "QXM_TEST_WWW": www,
            "QXM_TEST_CA": os.path.join(root, "ca.pem"),
            "QXM_TEST_USER": USER, "QXM_TEST_PASSWORD": PASSWORD,
            "QXM_TEST_PROXY_USER": PROXY_USER, "QXM_TEST_PROXY_PASSWORD": PROXY_PASSWORD,
            # The Mac form's TLS trusts the test CA alone.
            "SSL_CERT_FILE": os.path.join(root, "ca.pem"),
            "SSL_CERT_DIR": os.path.join(root, "no-certificate-folder"),
        })
        # WINEPATH-free runs: the Windows program reads the Unix paths through Wine's Z: drive.
        return subprocess.call(sys.argv[1:], env=env)
    finally:
        for s in servers:
            stop(s)
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
