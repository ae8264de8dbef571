#!/bin/sh
# COMMAND... run in a PID namespace of its own, whose /dev/shm holds what killed
# faketime wrappers leave: a semaphore and a segment named after every process
# id up to 8192, the ids that the command's processes get there. Needs root.
[ "$(id -u)" = 0 ] || { echo "needs root, to mount a /dev/shm of stale names"; exit 77; }
exec unshare --pid --fork --mount --mount-proc sh -c '
  mount -t tmpfs -o mode=1777 tmpfs /dev/shm || exit 1
  i=1
  while [ $i -le 8192 ]; do
    : > /dev/shm/sem.faketime_sem_$i && : > /dev/shm/faketime_shm_$i || exit 1
    i=$((i + 1))
  done
  exec "$@"' sh "$@"
