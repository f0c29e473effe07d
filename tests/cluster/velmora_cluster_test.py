"""velmora-cluster on a LocalCluster of two workers over loopback: the
sample corpus split into three shards of unequal size gives the bytes of
velmora-cli over the whole; a shard no worker holds, a task past its
timeout and a worker lost in the middle of a task."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

try:
    import distributed  # noqa: F401
except ImportError:
    print("velmora_cluster_test: skipped, Dask distributed is not installed "
          "(Debian: python3-distributed)")
    sys.exit(77)

CLI = os.environ["VELMORA_CLI"]
CLUSTER = os.environ["VELMORA_CLUSTER"]
SAMPLE = os.environ["VELMORA_SAMPLE"]


class VelmoraClusterTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="velmora-cluster-test-")
        names = sorted(os.listdir(SAMPLE))
        # Shards of one, two and one files, in corpus order.
        cls.shards = []
        for shard, files in (("a", names[:1]), ("b", names[1:3]), ("c", names[3:])):
            path = os.path.join(cls.folder, shard)
            os.mkdir(path)
            for name in files:
                shutil.copy(os.path.join(SAMPLE, name), path)
            cls.shards.append(path)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def shards_file(self, workers):
        path = os.path.join(self.folder, "shards")
        with open(path, "w", encoding="utf-8") as handle:
            handle.write("# shard\tworkers\n\n")
            for shard, names in zip(self.shards, workers):
                handle.write(f"{shard}\t{names}\n")
        return path

    def cluster(self, workers, arguments, cli=CLI, options=()):
        return subprocess.run(
            [CLUSTER, "--local", "2", "--shards", self.shards_file(workers), "--cli", cli,
             *options, *arguments],
            capture_output=True, timeout=120, check=False)

    def whole(self, arguments):
        done = subprocess.run([CLI, *arguments, *self.shards], capture_output=True, check=True)
        return done.stdout

    def test_output_is_that_of_the_whole_corpus(self):
        for arguments in (["query", "--format", "hits", "--literal", "the"],
                          ["query", "--sort", "LEFT-R", "--literal", "the"],
                          ["query", "--format", "rtf", "--sort", "CENTER-L", "--pos", "JJ"],
                          ["count", "--sort", "RIGHT-L", "--literal", "the"],
                          ["dispersion", "--literal", "house"]):
            with self.subTest(arguments=arguments):
                done = self.cluster(["0", "1", "0 1"], arguments)
                self.assertEqual(0, done.returncode, done.stderr.decode())
                self.assertEqual(self.whole(arguments), done.stdout)
                self.assertIn(b"3 of 3 shards done", done.stderr)

    def test_output_file_is_written_whole(self):
        output = os.path.join(self.folder, "out.tsv")
        arguments = ["dispersion", "--literal", "the"]
        done = self.cluster(["1", "0", "1"], arguments, options=["--output", output])
        self.assertEqual(0, done.returncode, done.stderr.decode())
        with open(output, "rb") as handle:
            self.assertEqual(self.whole(arguments), handle.read())

    def test_shard_no_worker_holds_fails_naming_it(self):
        output = os.path.join(self.folder, "never.txt")
        done = self.cluster(["0", "5", "1"], ["query", "--literal", "the"],
                            options=["--output", output])
        self.assertEqual(1, done.returncode)
        self.assertIn(f"shard {self.shards[1]}: no connected worker holds it".encode(),
                      done.stderr)
        self.assertEqual(b"", done.stdout)
        self.assertFalse(os.path.exists(output))

    def slow_cli(self, script):
        path = os.path.join(self.folder, "slow-cli")
        with open(path, "w", encoding="utf-8") as handle:
            handle.write("#!/bin/sh\n" + script + f'exec "{CLI}" "$@"\n')
        os.chmod(path, 0o755)
        return path

    def test_task_past_its_timeout_is_cancelled_and_reported(self):
        slow = self.slow_cli("sleep 10\n")
        started = time.monotonic()
        done = self.cluster(["0", "1", "0 1"], ["query", "--literal", "the"], cli=slow,
                            options=["--timeout", "1"])
        self.assertLess(time.monotonic() - started, 8)
        self.assertEqual(1, done.returncode)
        self.assertIn(b"ran past 1 seconds and was cancelled", done.stderr)
        self.assertEqual(b"", done.stdout)

    def run_losing_first_worker(self, workers, arguments, name):
        """Runs velmora-cluster where the first task to start records its
        worker's process and waits, and kills that worker."""
        marker = os.path.join(self.folder, name)
        slow = self.slow_cli(f'if mkdir "{marker}.lock" 2>/dev/null; then\n'
                             f'  echo $PPID > "{marker}"; sleep 10\nfi\n')
        run = subprocess.Popen(
            [CLUSTER, "--local", "2", "--shards", self.shards_file(workers), "--cli", slow,
             *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        deadline = time.monotonic() + 60
        while not os.path.exists(marker) and time.monotonic() < deadline:
            time.sleep(0.1)
        time.sleep(0.2)
        with open(marker, encoding="utf-8") as handle:
            os.kill(int(handle.read()), signal.SIGKILL)
        out, err = run.communicate(timeout=120)
        return run.returncode, out, err

    def test_worker_lost_mid_task_is_retried_on_another_holder(self):
        arguments = ["query", "--literal", "the"]
        code, out, err = self.run_losing_first_worker(["0 1"] * 3, arguments, "lost-one")
        self.assertEqual(0, code, err.decode())
        self.assertEqual(self.whole(arguments), out)

    def test_shard_whose_every_holder_is_lost_fails_naming_it(self):
        # Each shard has one holder: the killed worker's shard has none left
        # (its replacement is a new worker, with another address).
        code, out, err = self.run_losing_first_worker(["0", "1", "0"], ["dispersion", "the"],
                                                      "lost-all")
        self.assertEqual(1, code)
        self.assertIn(b"every worker holding it was lost", err)
        self.assertEqual(b"", out)


if __name__ == "__main__":
    unittest.main()
