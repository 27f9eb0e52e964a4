"""What a process tree costs, read from /proc: the benchmarks' one copy."""
import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "host" / "tests" / "e2e"))
from harness import children_of  # noqa: E402

CLK_TCK = os.sysconf("SC_CLK_TCK")
# Idle means all night in the tray: the page's start-up work (first queries, compiling
# its scripts, the first collections) is over by then.
IDLE_SETTLE_S = 30


def tree(root):
    """`root` and every process below it."""
    pids, todo = [], [root]
    while todo:
        pid = todo.pop()
        pids.append(pid)
        todo.extend(children_of(pid))
    return pids


def cpu_seconds(pid, tid=None):
    """User + system CPU time of a process (or one of its threads); 0 once it is gone."""
    path = f"/proc/{pid}/task/{tid}/stat" if tid else f"/proc/{pid}/stat"
    try:
        fields = Path(path).read_text().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / CLK_TCK
    except (OSError, ValueError, IndexError):
        return 0.0


def memory_kib(pid):
    """(RSS, PSS) in KiB."""
    rss = pss = 0
    try:
        for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
            if line.startswith("Rss:"):
                rss = int(line.split()[1])
            elif line.startswith("Pss:"):
                pss = int(line.split()[1])
    except (OSError, ValueError):
        pass
    return rss, pss


def process_name(pid, tid=None):
    try:
        return Path(f"/proc/{pid}/task/{tid}/comm" if tid else f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return str(pid)
