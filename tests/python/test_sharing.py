"""An open file shared with a forked process or with threads, and paths the system would cut."""
import os
import threading

import pytest

import qins
from samplefiles import Page, write


def many_pages(tmp_path):
    """Pages enough that reading them takes more than one buffer of the file."""
    return write(tmp_path / "many.qins", [Page(n, [[(n % 100, k) for k in range(100)]]) for n in range(400)])


def all_sound(f):
    return [(p.number, p.damage) for p in f] == [(n, None) for n in range(400)]


def test_a_forked_process_and_its_parent_each_read_the_file_whole(tmp_path):
    path = many_pages(tmp_path)
    assert os.path.getsize(path) > 2 * 64 * 1024
    with qins.open(path) as f:
        assert f[0].number == 0
        child = os.fork()
        if child == 0:
            # The child reads to the end first: the parent's place must not move with it.
            os._exit(0 if all_sound(f) and f[0].number == 0 else 1)
        _, status = os.waitpid(child, 0)
        assert os.waitstatus_to_exitcode(status) == 0
        assert all_sound(f)


def test_threads_sharing_an_iterator_get_each_page_once(tmp_path):
    path = many_pages(tmp_path)
    with qins.open(path) as f:
        pages = iter(f)
        taken = [[] for _ in range(4)]

        def take(into):
            for page in pages:
                into.append(page.number)

        threads = [threading.Thread(target=take, args=(into,)) for into in taken]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        assert sorted(sum(taken, [])) == list(range(400))
        assert all(into == sorted(into) for into in taken)


@pytest.mark.parametrize("call", [qins.open, qins.check, qins.find, qins.census])
def test_a_path_holding_a_nul_is_refused(tmp_path, call):
    path = write(tmp_path / "a.qins", [Page(1)])
    names = [f"{path}\0zzz", os.fsencode(path) + b"\0zzz"]
    if call is not qins.open:
        names.append([str(path), f"{path}\0"])
    for named in names:
        with pytest.raises(ValueError, match="null byte"):
            call(named)
