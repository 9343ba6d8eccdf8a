"""The timing half of bench/studioRedraw.sh: the studio and the command line in turns,
both on cores 0 and 1. Usage: studioRedraw.py PROGRAM PICTURE ROUNDS FOLDER"""

import http.client
import json
import os
import re
import signal
import statistics
import subprocess
import sys
import time

program, picture, rounds, folder = os.path.abspath(sys.argv[1]), sys.argv[2], int(sys.argv[3]), sys.argv[4]
pin = ["taskset", "-c", "0,1"]

studio = subprocess.Popen(pin + [program, "--studio"], stdout=subprocess.PIPE, text=True,
                          stdin=subprocess.DEVNULL, env=dict(os.environ, TMPDIR=folder))
port = next(int(m.group(1)) for line in studio.stdout
            if (m := re.search(r"127\.0\.0\.1:(\d+)/", line)))
origin = {"Origin": "http://127.0.0.1:%d" % port}


def call(method, path, body=None):
    connection = http.client.HTTPConnection("127.0.0.1", port)
    connection.request(method, path, body=body, headers=origin if method == "POST" else {})
    response = connection.getresponse()
    data = response.read()
    connection.close()
    return response.status, data


with open(picture, "rb") as f:
    status, answer = call("POST", "/api/pictures", f.read())
picture_id = json.loads(answer)["id"]


def redraw(seed):
    """A change sent, its run watched as the page does (but every 10 ms), the PNG fetched."""
    start = time.monotonic()
    body = json.dumps({"picture": picture_id, "values": {"--seed": str(seed), "--backend": "cpu"}})
    run = json.loads(call("POST", "/api/runs", body)[1])["id"]
    while json.loads(call("GET", "/api/runs/%d" % run)[1])["state"] not in ("done", "refused"):
        time.sleep(0.01)
    status, png = call("GET", "/api/runs/%d/pavement.png" % run)
    assert status == 200 and png.startswith(b"\x89PNG")
    return time.monotonic() - start


def command_line(seed, outputs):
    start = time.monotonic()
    subprocess.run(pin + [program, "--seed", str(seed), "--backend", "cpu", *outputs, picture],
                   cwd=folder, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return time.monotonic() - start


times = {"studio": [], "same work": [], "png alone": []}
redraw(0)  # the studio's first run sets up what every later one reuses
for seed in range(1, rounds + 1):
    times["studio"].append(redraw(seed))
    times["same work"].append(command_line(seed, ["-o", "a.png", "-o", "a.dxf"]))
    times["png alone"].append(command_line(seed, ["-o", "a.png"]))
    print("round %d: studio %.3f s, command line %.3f s (png and zones), %.3f s (png)"
          % (seed, times["studio"][-1], times["same work"][-1], times["png alone"][-1]))
studio.send_signal(signal.SIGINT)
studio.wait()
median = {kind: statistics.median(values) for kind, values in times.items()}
print("median redraw %.3f s (goal 1.5 s); command line %.3f s for the same work, %.3f s for a PNG"
      % (median["studio"], median["same work"], median["png alone"]))
print("serving costs %+.1f%% over the command line's same work (goal at most 10%%), %+.1f%% over a PNG alone"
      % (100 * (median["studio"] / median["same work"] - 1), 100 * (median["studio"] / median["png alone"] - 1)))
