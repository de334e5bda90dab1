"""Runs every load against ours and the peers, one server at a time over the same folder, and
prints one table with the ratio of ours to the best peer, then the goals and the page's figures.
With --page-only: the page route alone, as it is and gzip-compressed, against nginx (and an
earlier build of ours with --before), loads (a) and (b) only."""

import argparse
import http.client
import json
import re
import subprocess
import sys

import servers

ROUTES = [  # (label, target, status every server should answer with)
    ("/ (page)", "/", 200),
    ("/skins/carbon-03.jpg (built in)", "/skins/carbon-03.jpg", 200),
    ("/skins/wood-01.jpg (disk)", "/skins/wood-01.jpg", 200),
    ("/library/bench-4mb.mp3", "/library/bench-4mb.mp3", 200),
    ("404 /skins/nope.jpg", "/skins/nope.jpg", 404),
    ("302 /library/missing.mp3", "/library/missing.mp3", 302),
]
WRK_ROUTES = [("wrk c16 / (page)", "/"), ("wrk c16 /skins/wood-01.jpg", "/skins/wood-01.jpg")]
# The page asked for as a browser asks: Chromium's and Firefox's Accept-Encoding. Only servers
# that answer it from a file compressed once (ours, nginx with gzip_static) are measured on it.
GZIP_HEADER = "Accept-Encoding: gzip, deflate, br, zstd"
GZIP_ROUTE = ("/ (page, gzip)", "/")
WRK_GZIP_ROUTE = ("wrk c16 / (page, gzip)", "/")
TRACK_ROUTE = "/library/bench-4mb.mp3"
SLOW_TARGET = "/library/bench-50mb.mp3"
STARTS = 20
ROUNDS = 5
WRK_ROUNDS = 3


def run_json(argv):
    done = subprocess.run(argv, capture_output=True, text=True, check=True)
    return json.loads(done.stdout)


def sequential(client, server, target, header=None):
    many = 100 if target == TRACK_ROUTE else 1500
    return run_json([client, "seq", str(server.port), target, str(many), "1"] + ([header] if header else []))


def median_round(rounds):
    """The round with the median rate, with the worst single answer of all rounds."""
    middle = sorted(rounds, key=lambda r: r["rps"])[len(rounds) // 2]
    return dict(middle, max_us=max(r.get("max_us", 0) for r in rounds))


def interleaved(all_servers, rounds, load):
    """Each server in turn, rounds times, the order rotated each round, so a burst of noise on
    the machine falls on every server alike; per server the median round."""
    results = {server.name: [] for server in all_servers}
    for turn in range(rounds):
        for server in all_servers[turn % len(all_servers):] + all_servers[:turn % len(all_servers)]:
            results[server.name].append(load(server))
    return {name: median_round(rounds) for name, rounds in results.items()}


def wrk(server, target, header=None):
    out = subprocess.run(["wrk", "-t2", "-c16", "-d2s", "--latency", "-H", "Connection: close"]
                         + (["-H", header] if header else []) + [f"http://127.0.0.1:{server.port}{target}"],
                         capture_output=True, text=True, check=True).stdout

    def millis(text):
        value, unit = re.fullmatch(r"([\d.]+)(us|ms|s)", text).groups()
        return float(value) * {"us": 1e-3, "ms": 1, "s": 1e3}[unit]

    errors = re.search(r"Socket errors: (.*)", out)
    non_2xx = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
    return {"rps": float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1)),
            "p50_us": millis(re.search(r"\s50%\s+(\S+)", out).group(1)) * 1e3,
            "p99_us": millis(re.search(r"\s99%\s+(\S+)", out).group(1)) * 1e3,
            "errors": (errors.group(1) if errors else "") + (f" non-2xx {non_2xx.group(1)}" if non_2xx else "")}


def cell(result):
    if result is None:
        return "n/a"
    text = f"{result['rps']:,.0f}/s {result['p50_us'] / 1e3:.3f}/{result['p99_us'] / 1e3:.3f}"
    return text + (f" ({result['errors'].strip()})" if result.get("errors", "").strip() else "")


def ratio(ours, peers, key="rps", higher_is_better=True):
    values = [p[key] for p in peers if p is not None]
    if ours is None or not values:
        return "n/a"
    best = max(values) if higher_is_better else min(values)
    return f"{(ours[key] / best if higher_is_better else best / ours[key]):.2f}"


def body(server, target, header=None):
    connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=10)
    headers = {"Connection": "close"}
    if header:
        name, value = header.split(": ", 1)
        headers[name] = value
    connection.request("GET", target, headers=headers)
    response = connection.getresponse()
    answer = response.read()
    encoding = response.getheader("Content-Encoding")
    connection.close()
    return answer, encoding


def gzip_measured(server):
    return server.gzip or not server.peer


def check_same_bodies(all_servers, routes):
    """Every server must answer each 200 route with the same bytes, or the race is not fair; on the
    gzip route, the same compressed bytes from every server that compresses."""
    for _, target, status in routes:
        if status == 200:
            expected = body(all_servers[0], target)
            for server in all_servers[1:]:
                if body(server, target) != expected:
                    raise RuntimeError(f"{server.name} answers {target} with other bytes than ours")
    expected = body(all_servers[0], GZIP_ROUTE[1], GZIP_HEADER)
    if expected[1] != "gzip":
        raise RuntimeError("ours does not answer the page gzip-compressed")
    for server in all_servers[1:]:
        if server.gzip and body(server, GZIP_ROUTE[1], GZIP_HEADER) != expected:
            raise RuntimeError(f"{server.name} answers the gzip page with other bytes than ours")


def measure(client, program, root, work, remote, before=None, page_only=False):
    def fresh():
        return servers.all_servers(program, root, work, remote, before, page_only)

    routes = ROUTES[:1] if page_only else ROUTES
    wrk_routes = WRK_ROUTES[:1] if page_only else WRK_ROUTES
    # Start-up first, on ports no load has used yet: thousands of closed connections still
    # waiting out their time on a port slow down the connections made to it.
    results = {server.name: {} if page_only else {"start": starts(client, server)} for server in fresh()}
    all_servers = fresh()
    gzip_servers = [s for s in all_servers if gzip_measured(s)]
    for server in all_servers:
        server.start()
    try:
        check_same_bodies(all_servers, routes)
        for label, target, status in routes:
            for name, result in interleaved(all_servers, ROUNDS, lambda s: sequential(client, s, target)).items():
                fits = result["status"] == status and result["incomplete"] == 0
                redirects = next(s for s in all_servers if s.name == name).redirects
                results[name][label] = result if fits and (status != 302 or redirects) else None
        label, target = GZIP_ROUTE
        for name in results:
            results[name][label] = None
        for name, result in interleaved(gzip_servers, ROUNDS,
                                        lambda s: sequential(client, s, target, GZIP_HEADER)).items():
            results[name][label] = result if result["status"] == 200 and result["incomplete"] == 0 else None
        for label, target in wrk_routes:
            for name, result in interleaved(all_servers, WRK_ROUNDS, lambda s: wrk(s, target)).items():
                results[name][label] = result
        label, target = WRK_GZIP_ROUTE
        for name in results:
            results[name][label] = None
        for name, result in interleaved(gzip_servers, WRK_ROUNDS, lambda s: wrk(s, target, GZIP_HEADER)).items():
            results[name][label] = result
        if not page_only:
            for server in all_servers:
                results[server.name]["slow"] = run_json([client, "slow", str(server.port), SLOW_TARGET, "4",
                                                         str(server.process.pid)])
    finally:
        for server in all_servers:
            server.stop()
    return results


def starts(client, server):
    # The client starts the server itself, in the server's folder and environment.
    done = subprocess.run([client, "start", str(server.port), str(STARTS), "--", *server.argv],
                          cwd=server.cwd, env=server.environment(), capture_output=True, text=True, check=True)
    return json.loads(done.stdout)


BEFORE = "ours before"


def table(results, page_only=False):
    names = list(results)
    peers = [n for n in names[1:] if n != BEFORE]
    before = BEFORE in results
    columns = len(names) + 2 + before
    lines = ["| Load, route | " + " | ".join(names) + " | ours ÷ best peer |" + (" ours ÷ before |" if before else ""),
             "|---" * columns + "|"]

    def section(text):
        lines.append(f"| {text} |{' |' * (columns - 1)}")

    def route_row(label):
        row = [results[n][label] for n in peers]
        ours = results[names[0]][label]
        lines.append(f"| {label} | " + " | ".join(cell(results[n][label]) for n in names) + " | "
                     + ratio(ours, row) + " |" + (f" {ratio(ours, [results[BEFORE][label]])} |" if before else ""))

    section(f"(a) one client, new connection per request: req/s p50/p99 ms, median of {ROUNDS} rounds")
    for label, _, _ in (ROUTES[:1] if page_only else ROUTES):
        route_row(label)
    route_row(GZIP_ROUTE[0])
    section(f"(b) wrk, 16 connections, Connection: close: req/s p50/p99 ms, median of {WRK_ROUNDS} rounds")
    for label, _ in (WRK_ROUTES[:1] if page_only else WRK_ROUTES):
        route_row(label)
    route_row(WRK_GZIP_ROUTE[0])
    if page_only:
        return lines
    starts = [results[n]["start"] for n in names]
    peer_starts = [results[n]["start"] for n in peers]
    lines.append(f"| (c) start to first full page, {STARTS} starts: p50/p99 ms | "
                 + " | ".join(f"{s['p50_us'] / 1e3:.2f}/{s['p99_us'] / 1e3:.2f}"
                              + (f" ({s['incomplete']} failed)" if s["incomplete"] else "") for s in starts)
                 + " | " + ratio(starts[0], peer_starts, "p50_us", higher_is_better=False) + " (time) |"
                 + (" |" if before else ""))
    slow = [results[n]["slow"] for n in names]
    peer_slow = [results[n]["slow"] for n in peers]
    lines.append("| (d) RSS at rest, MiB | " + " | ".join(f"{s['rest_kib'] / 1024:.1f}" for s in slow)
                 + " | " + ratio(slow[0], peer_slow, "rest_kib", higher_is_better=False) + " (memory) |"
                 + (" |" if before else ""))
    lines.append("| (d) peak RSS, four 50 MB tracks to slow readers, MiB | "
                 + " | ".join(f"{s['peak_kib'] / 1024:.1f}" + ("" if s["least_bytes"] >= 50_000_000 else " (short)")
                              for s in slow)
                 + " | " + ratio(slow[0], peer_slow, "peak_kib", higher_is_better=False) + " (memory) |"
                 + (" |" if before else ""))
    return lines


def goals(results, page_only=False):
    names = list(results)
    ours, peers = results[names[0]], [results[n] for n in names[1:] if n != BEFORE]
    routes = ROUTES[:1] if page_only else ROUTES
    checks = []
    for label, target, _ in routes:
        if target != TRACK_ROUTE and ours[label] is not None:
            checks.append((f"p99 of {label} under 1 ms", ours[label]["p99_us"] < 1000,
                           f"{ours[label]['p99_us'] / 1e3:.3f} ms"))
    page_labels = {ROUTES[0][0], GZIP_ROUTE[0], WRK_ROUTES[0][0], WRK_GZIP_ROUTE[0]}
    for label in [label for label, _, _ in routes] + [GZIP_ROUTE[0], WRK_ROUTES[0][0], WRK_GZIP_ROUTE[0]]:
        value = ratio(ours[label], [p[label] for p in peers])
        if value != "n/a":
            need = 1.0 if label in page_labels else 0.9
            checks.append((f"{label}: ours ÷ best peer ≥ {need}", float(value) >= need, value))
    worst = max(ours[label]["max_us"] for label, _, _ in routes if ours[label] is not None)
    checks.append(("no answer of load (a) near a 40 ms stall", worst < 20_000, f"slowest {worst / 1e3:.2f} ms"))
    if not page_only:
        peak = ours["slow"]["peak_kib"] / 1024
        checks.append(("peak RSS with four 50 MB tracks under 16 MiB", peak < 16, f"{peak:.1f} MiB"))
    return [f"- {'met' if ok else 'NOT MET'}: {what} ({shown})" for what, ok, shown in checks]


def page_lines(page):
    lines = []
    for state in ("idle", "playing"):
        d = page[state]
        lines.append(f"- visualiser draw(), {state}: median {d['p50_ms']:.3f} ms, p99 {d['p99_ms']:.3f} ms"
                     f" over {d['frames']} frames ({d['p50_ms'] / 16.667 * 100:.1f}% of a 60 Hz frame at the median)")
    fp = page["first_paint"]
    lines.append(f"- first paint: median {fp['p50_ms']:.1f} ms, first contentful paint {fp['fcp_p50_ms']:.1f} ms"
                 f" (over {fp['loads']} loads)")
    return lines


def main():
    parser = argparse.ArgumentParser()
    for name in ("client", "program", "root", "work", "remote", "page_script", "output", "before"):
        parser.add_argument("--" + name.replace("_", "-"), required=name not in ("output", "before"))
    parser.add_argument("--page-only", action="store_true")
    args = parser.parse_args()
    results = measure(args.client, args.program, args.root, args.work, args.remote, args.before, args.page_only)
    lines = table(results, args.page_only) + ["", "Goals:"] + goals(results, args.page_only)
    if not args.page_only:
        ours = servers.ours(args.program, args.root)
        ours.start()
        try:
            page = json.loads(subprocess.run(["node", args.page_script, f"http://127.0.0.1:{ours.port}/"],
                                             capture_output=True, text=True, check=True).stdout)
        finally:
            ours.stop()
        lines += ["", "Page, in headless Chromium:"] + page_lines(page)
    text = "\n".join(lines)
    print(text)
    if args.output:
        with open(args.output, "w") as out:
            out.write(text + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
