"""The studio's HTTP side, through HTTP only, against the program itself: every
endpoint, the command line's own files and refusals, the guard on Host, Origin and
size, the bad-input corpus, cancelling, and many clients at once.

Usage: studioServer.py PROGRAM TEST_DATA EXAMPLES [unittest arguments, e.g. -k Guard]
"""

import http.client
import json
import os
import re
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

PROGRAM, TEST_DATA, EXAMPLES = sys.argv[1:4]
del sys.argv[1:4]


class Studio:
    """One studio process on a free port, with its own temporary folder."""

    def __init__(self, *arguments):
        self.tmp = tempfile.TemporaryDirectory()
        env = dict(os.environ, TMPDIR=self.tmp.name)
        self.process = subprocess.Popen([PROGRAM, "--studio", *arguments], env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        stdin=subprocess.DEVNULL, text=True)
        for line in self.process.stdout:
            found = re.search(r"Estudio aberto em http://127\.0\.0\.1:(\d+)/", line)
            if found:
                self.port = int(found.group(1))
                break
        else:
            raise AssertionError("no address printed: " + self.process.stderr.read())
        self.origin = "http://127.0.0.1:%d" % self.port

    def request(self, method, path, body=None, headers=None, timeout=60):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        sent = {"Origin": self.origin} if method != "GET" else {}
        sent.update(headers or {})
        connection.request(method, path, body=body, headers=sent)
        response = connection.getresponse()
        data = response.read()
        connection.close()
        return response.status, data, response

    def json(self, method, path, value=None, **kwargs):
        body = json.dumps(value) if value is not None else None
        status, data, _ = self.request(method, path, body, **kwargs)
        return status, json.loads(data)

    def upload(self, path):
        with open(path, "rb") as picture:
            status, data, _ = self.request("POST", "/api/pictures", picture.read(),
                                           {"Content-Type": "application/octet-stream",
                                            "X-Picture-Name": os.path.basename(path)})
        return status, json.loads(data)

    def run(self, picture, values, replaces=0):
        return self.json("POST", "/api/runs",
                         {"picture": picture, "values": values, "replaces": replaces})

    def wait(self, run, until=("done", "refused", "cancelled"), limit=120):
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            status, answer = self.json("GET", "/api/runs/%d" % run)
            if status == 404:
                return {"state": "gone", "id": run}  # pushed out by newer runs
            assert status == 200, answer
            if answer["state"] in until:
                return answer
            time.sleep(0.05)
        raise AssertionError("run %d never reached %s" % (run, until))

    def resident_kb(self):
        with open("/proc/%d/status" % self.process.pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def stop(self, how=signal.SIGTERM):
        self.process.send_signal(how)
        status = self.process.wait(timeout=60)
        self.process.stdout.close()
        self.process.stderr.close()
        left = os.listdir(self.tmp.name)
        self.tmp.cleanup()
        return status, left


def command_line(arguments, folder):
    result = subprocess.run([PROGRAM, *arguments], cwd=folder, capture_output=True, text=True,
                            stdin=subprocess.DEVNULL, timeout=300)
    return result


def file_bytes(path):
    with open(path, "rb") as f:
        return f.read()


class StudioTest(unittest.TestCase):
    def setUp(self):
        self.studio = Studio()

    def tearDown(self):
        if self.studio.process.poll() is None:
            self.studio.stop()

    def finished_run(self, picture_path, values):
        status, picture = self.studio.upload(picture_path)
        self.assertEqual(status, 200, picture)
        status, run = self.studio.run(picture["id"], values)
        self.assertEqual(status, 202, run)
        return self.studio.wait(run["id"])


class Runs(StudioTest):
    # Each download is the command line's file for the same options and seed.
    def test_every_download_is_the_command_lines_file(self):
        cases = [
            ("black and white, rows", "tesselmar.png",
             {"--backend": "cpu", "--seed": "7", "--fill": "rows"}, ["svg", "png", "dxf", "stones"]),
            ("real units, colours, templates on A3", "colours.png",
             {"--backend": "cpu", "--seed": "3", "--colors": "3", "--pavement-width": "4m",
              "--stone-spacing": "5cm", "--waste": "5", "--paper": "A3"},
             ["png", "stones", "order", "templates", "pdf"]),
        ]
        arguments_of = {"svg": ["-o", "f.svg"], "png": ["-o", "f.png"], "pdf": ["-o", "f.pdf"],
                        "dxf": ["-o", "f.dxf"], "stones": ["--stones", "f.csv"],
                        "order": ["--order", "f-order.csv"], "templates": ["--templates", "f-t.pdf"]}
        for name, picture, values, kinds in cases:
            with self.subTest(name):
                answer = self.finished_run(os.path.join(EXAMPLES, picture), values)
                self.assertEqual(answer["state"], "done", answer)
                with tempfile.TemporaryDirectory() as folder:
                    words = []
                    for option, value in values.items():
                        words += [option, value]
                    for kind in kinds:
                        words += arguments_of[kind]
                    made = command_line(words + [os.path.join(EXAMPLES, picture)], folder)
                    self.assertEqual(made.returncode, 0, made.stderr)
                    status, preview, response = self.studio.request("GET", answer["preview"])
                    self.assertEqual((status, response.getheader("Content-Type")), (200, "image/png"))
                    for kind in kinds:
                        status, data, response = self.studio.request(
                            "GET", "/api/runs/%d/files/%s" % (answer["id"], kind))
                        self.assertEqual(status, 200, data[:200])
                        self.assertIn("attachment", response.getheader("Content-Disposition"))
                        expected = file_bytes(os.path.join(folder, arguments_of[kind][1]))
                        self.assertEqual(data, expected, kind)
                        if kind == "png":
                            self.assertEqual(preview, expected)
                    # The summary is the command line's, row by row.
                    for label, value in answer["summary"]:
                        self.assertIn(label + ": " + value if value else label, made.stdout)
                    if "order" in kinds:
                        self.assertEqual(answer["order"][0][0], "cor")

    def test_refusals_are_the_parsers_and_name_their_option(self):
        status, picture = self.studio.upload(os.path.join(EXAMPLES, "border.png"))
        self.assertEqual(status, 200)
        cases = [
            ({"--colors": "9"}, "--colors", "Valor invalido para --colors"),
            ({"--fill-angle": "30"}, "--fill-angle", "--fill-angle precisa de --fill"),
            ({"--stone-size": "4", "--pavement-width": "2m", "--stone-spacing": "5cm"},
             "--stone-size", "--stone-size nao combina com --stone-spacing"),
            ({"--output": "/etc/passwd"}, "--output", "Opcao desconhecida no estudio"),
            ({"--studio": ""}, "--studio", "Opcao desconhecida no estudio"),
            ({"--palette": "x" * 300}, "--palette", "Valor longo demais"),
        ]
        for values, option, message in cases:
            with self.subTest(values=values):
                status, run = self.studio.run(picture["id"], values)
                self.assertEqual(status, 202)
                answer = self.studio.wait(run["id"])
                self.assertEqual(answer["state"], "refused")
                self.assertEqual(answer["option"], option)
                self.assertTrue(answer["refusal"].startswith(message), answer["refusal"])
        # What the options do not allow is refused with the parser's words.
        answer = self.finished_run(os.path.join(EXAMPLES, "border.png"), {"--backend": "cpu"})
        offers = {offer["id"]: offer["refusal"] for offer in answer["downloads"]}
        self.assertTrue(offers["order"].startswith("--order precisa de --pavement-width"))
        status, data = self.studio.json("GET", "/api/runs/%d/files/order" % answer["id"])
        self.assertEqual((status, data["message"]), (409, offers["order"]))

    def test_page_options_and_unknown_addresses(self):
        status, page, response = self.studio.request("GET", "/")
        self.assertEqual(status, 200)
        self.assertIn("frame-ancestors 'none'", response.getheader("Content-Security-Policy"))
        self.assertIn(b"Tesselmar Estudio", page)
        self.assertNotIn(b"http", page.replace(b"http://127", b""))  # nothing from the network
        status, table = self.studio.json("GET", "/api/options")
        names = {row["name"]: row for row in table["options"]}
        self.assertEqual(names["--fill"]["words"], ["noise", "rows", "contour", "fan"])
        self.assertEqual(names["--fill-angle"]["needs"]["options"], ["--fill"])
        self.assertEqual(names["--order"]["role"], "download")
        self.assertEqual(names["--port"]["role"], "none")
        for path in ["/api/runs/999", "/api/runs/999/pavement.png", "/api/runs/999/files/svg",
                     "/api/pictures/999", "/../etc/passwd", "/api/runs/1/files/..%2f..%2fetc"]:
            with self.subTest(path):
                status, _, _ = self.studio.request("GET", path)
                self.assertEqual(status, 404)
        status, answer = self.studio.json("POST", "/api/runs", {"picture": 999})
        self.assertEqual(status, 404)
        status, _, _ = self.studio.request("POST", "/api/runs", b"{not json")
        self.assertEqual(status, 400)

    def test_the_command_lines_picture_and_options_are_the_pages_first(self):
        self.studio.stop()
        self.studio = Studio("--fill=contour", "--seed", "4", "--fill", "rows", "--backend", "cpu",
                             os.path.join(EXAMPLES, "border.png"))
        status, table = self.studio.json("GET", "/api/options")
        self.assertEqual(table["values"], {"--seed": "4", "--fill": "rows", "--backend": "cpu"})
        self.assertEqual(table["seed"], 4)
        self.assertEqual((table["picture"]["width"], table["picture"]["height"]), (256, 192))
        status, data, response = self.studio.request("GET", "/api/pictures/%d" % table["picture"]["id"])
        self.assertEqual((status, data), (200, file_bytes(os.path.join(EXAMPLES, "border.png"))))


class Guard(StudioTest):
    def raw(self, text, body_after=b""):
        """Sends a request byte for byte; the status line of the answer, or "" if none."""
        with socket.create_connection(("127.0.0.1", self.studio.port), timeout=30) as s:
            s.sendall(text.encode() + body_after)
            answer = b""
            while b"\r\n" not in answer:
                chunk = s.recv(4096)
                if not chunk:
                    break
                answer += chunk
            return answer.split(b"\r\n")[0].decode()

    def test_foreign_host_and_origin_are_refused(self):
        port = self.studio.port
        cases = [
            ("GET", "/api/options", {"Host": "evil.example:%d" % port}, 421),
            ("GET", "/api/options", {"Host": "127.0.0.1:%d" % (port + 1)}, 421),
            ("GET", "/", {"Host": "localhost:%d" % port}, 200),
            ("GET", "/api/options", {"Origin": "http://evil.example"}, 403),
            ("GET", "/api/options", {"Origin": "https://127.0.0.1:%d" % port}, 403),
            ("GET", "/api/options", {"Origin": "http://localhost:%d" % port}, 200),
            ("POST", "/api/runs", {"Origin": "http://evil.example"}, 403),
            ("POST", "/api/runs", {"Origin": "null"}, 403),
        ]
        for method, path, headers, expected in cases:
            with self.subTest(method=method, headers=headers):
                status, data, _ = self.studio.request(method, path, b"{}" if method == "POST" else None,
                                                     headers)
                self.assertEqual(status, expected, data)
        # No Origin at all: a GET is a same-origin page's, a POST is nobody's.
        self.assertEqual(self.raw("GET /api/options HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n" % port),
                         "HTTP/1.1 200 OK")
        self.assertTrue(self.raw("POST /api/runs HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n"
                                 "Content-Length: 2\r\n\r\n{}" % port).startswith("HTTP/1.1 403"))
        self.assertTrue(self.raw("GET / HTTP/1.1\r\n\r\n").startswith("HTTP/1.1 421"))

    def test_an_oversize_upload_is_refused_before_its_body(self):
        before = self.studio.resident_kb()
        port = self.studio.port
        with socket.create_connection(("127.0.0.1", port), timeout=30) as s:
            s.sendall(("POST /api/pictures HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nOrigin: http://127.0.0.1:%d\r\n"
                       "Content-Length: %d\r\n\r\n" % (port, port, 200 << 20)).encode())
            s.sendall(b"\0" * (1 << 20))  # a first megabyte; the other 199 never come
            # The answer, and then the end of the connection: the studio reads no more.
            answer = b""
            try:
                while chunk := s.recv(65536):
                    answer += chunk
            except ConnectionResetError:
                pass  # closed with the body unread, as it should be
            answer = answer.decode()
            self.assertTrue(answer.startswith("HTTP/1.1 413"), answer)
            self.assertIn("64 MB", answer)
        # A body sent whole but past the limit, chunked so its length is unknown first.
        self.assertTrue(self.raw("POST /api/pictures HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n"
                                 "Origin: http://127.0.0.1:%d\r\nTransfer-Encoding: chunked\r\n\r\n"
                                 % (port, port)).startswith("HTTP/1.1 411"))
        self.assertLess(self.studio.resident_kb() - before, 32 << 10)
        self.assertEqual(self.studio.json("GET", "/api/options")[0], 200)


class Corpus(StudioTest):
    # Every bad or hostile file gets a message, at its upload or at its run, and the
    # studio answers on.
    def test_every_corpus_file_gets_a_message(self):
        folder = os.path.join(TEST_DATA, "corpus")
        for name in sorted(os.listdir(folder)):
            with self.subTest(name):
                status, picture = self.studio.upload(os.path.join(folder, name))
                if status != 200:
                    self.assertEqual(status, 422)
                    self.assertTrue(picture["message"])
                    continue
                status, run = self.studio.run(picture["id"], {"--backend": "cpu", "--seed": "1"})
                self.assertEqual(status, 202)
                answer = self.studio.wait(run["id"])
                self.assertIn(answer["state"], ("done", "refused"))
                if answer["state"] == "refused":
                    self.assertTrue(answer["refusal"])
        self.assertEqual(self.studio.json("GET", "/api/options")[0], 200)


class Cancel(StudioTest):
    def test_a_newer_run_cancels_the_one_in_progress(self):
        status, picture = self.studio.upload(os.path.join(EXAMPLES, "colours.png"))
        slow = {"--backend": "cpu", "--seed": "1", "--stone-size": "1"}
        status, first = self.studio.run(picture["id"], slow)
        self.studio.wait(first["id"], until=("running",))
        status, second = self.studio.run(picture["id"], {"--backend": "cpu", "--seed": "1"},
                                         replaces=first["id"])
        self.assertEqual(self.studio.wait(first["id"])["state"], "cancelled")
        self.assertEqual(self.studio.wait(second["id"])["state"], "done")
        # Cancelled by its own address, while it runs.
        status, third = self.studio.run(picture["id"], slow)
        self.studio.wait(third["id"], until=("running",))
        self.assertEqual(self.studio.json("POST", "/api/runs/%d/cancel" % third["id"], {})[0], 200)
        self.assertEqual(self.studio.wait(third["id"])["state"], "cancelled")
        status, data, _ = self.studio.request("GET", "/api/runs/%d/files/svg" % third["id"])
        self.assertEqual(status, 409)


class Load(StudioTest):
    # Twenty clients for a bounded time: every answer is right or a clear refusal, the
    # memory stays bounded, and the studio ends cleanly afterwards.
    def test_twenty_clients_at_once(self):
        status, picture = self.studio.upload(os.path.join(EXAMPLES, "border.png"))
        values = {"--backend": "cpu", "--seed": "5"}
        expected = self.finished_run(os.path.join(EXAMPLES, "border.png"), values)
        _, reference, _ = self.studio.request("GET", expected["preview"])
        failures, counts, peak = [], {"done": 0, "busy": 0, "gone": 0}, [0]
        lock = threading.Lock()
        # Long enough for every client to be refused and served many times over; the
        # studio keeps both cores busy meanwhile, so the suite pays it whole.
        stop_at = time.monotonic() + 8

        def client(number):
            try:
                while time.monotonic() < stop_at:
                    status, run = self.studio.run(picture["id"], values)
                    if status == 503:
                        self.assertIn("ocupado", run["message"])
                        with lock:
                            counts["busy"] += 1
                        time.sleep(0.05)
                        continue
                    self.assertEqual(status, 202, run)
                    answer = self.studio.wait(run["id"])
                    status, data, _ = self.studio.request("GET", "/api/runs/%d/pavement.png" % run["id"])
                    if answer["state"] == "gone":
                        status = 404
                    with lock:
                        if status == 200 and answer["state"] == "done":
                            counts["done"] += 1
                            if data != reference:
                                failures.append("client %d: another pavement" % number)
                        elif status == 404:
                            counts["gone"] += 1  # pushed out by newer runs: a message, not a fault
                        else:
                            failures.append("client %d: %s %s" % (number, status, answer))
                        peak[0] = max(peak[0], self.studio.resident_kb())
            except Exception as error:  # noqa: BLE001 - any failure is the test's
                with lock:
                    failures.append("client %d: %r" % (number, error))

        threads = [threading.Thread(target=client, args=(i,)) for i in range(20)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(failures, [])
        self.assertGreater(counts["done"], 0)
        self.assertLess(peak[0], 1 << 20, "resident memory above 1 GB")
        status, left = self.studio.stop(signal.SIGINT)
        self.assertEqual((status, left), (0, []))


class Ending(StudioTest):
    def test_sigint_and_sigterm_end_with_status_0_and_no_files(self):
        status, picture = self.studio.upload(os.path.join(EXAMPLES, "border.png"))
        answer = self.finished_run(os.path.join(EXAMPLES, "border.png"), {"--backend": "cpu"})
        self.studio.request("GET", "/api/runs/%d/files/svg" % answer["id"])
        self.assertEqual(self.studio.stop(signal.SIGINT), (0, []))
        self.studio = Studio()
        self.studio.upload(os.path.join(EXAMPLES, "colours.png"))
        self.assertEqual(self.studio.stop(signal.SIGTERM), (0, []))

    def test_a_port_in_use_is_refused(self):
        result = subprocess.run([PROGRAM, "--studio", "--port", str(self.studio.port)],
                                capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertIn("A porta %d de 127.0.0.1 nao esta livre" % self.studio.port, result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
