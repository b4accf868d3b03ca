/* The least work a door run needs, as a yardstick for tavrell's own cost:
 * take the lock, read the node configuration, the drop file and the door
 * list, and rewrite the door list and both menus (their present bytes), each
 * through a file beside it, in the order the run does it: all three written
 * and flushed, the two menus renamed, the menus' folder flushed, then the
 * door list renamed and its folder flushed. The use goes into the history
 * as the run puts it there: the history's last piece read, the line
 * appended without its line end and flushed before the renames, the line
 * end written after the door list's. Nothing else: no parsing, no console,
 * no case mapping. Run in the bench installation's folder; the
 * argument, when given, is the node number (trcfg.00N, nodeN/door.sys). */
#define _GNU_SOURCE /* F_OFD_SETLKW */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static char buffer[1 << 20];

static void die(const char* what) {
  perror(what);
  exit(1);
}

static size_t readAll(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) die(path);
  size_t size = 0;
  ssize_t got;
  while ((got = read(fd, buffer + size, sizeof buffer - size)) > 0) size += (size_t)got;
  if (got < 0) die(path);
  close(fd);
  return size;
}

/* Writes the present bytes of `path` into `temporary` and flushes them. */
static void writeFlushed(const char* path, const char* temporary) {
  size_t size = readAll(path);
  int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) die(temporary);
  if (write(fd, buffer, size) != (ssize_t)size || fsync(fd) != 0 || close(fd) != 0) die(temporary);
}

static void replace(const char* temporary, const char* path) {
  if (rename(temporary, path) != 0) die(path);
}

static void flushFolder(const char* folder) {
  int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || fsync(fd) != 0 || close(fd) != 0) die(folder);
}

static const char HISTORY_LINE[] =
    "2026-12-06,14:05:00,+01:00,1,3,Legend of the Red Dragon,JOHN Q CALLER,413";

/* Reads the history's last piece, as a run does to see how its last line
 * ends, and appends the line without its line end, flushed. */
static int appendPending(const char* path) {
  int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) die(path);
  off_t end = info.st_size;
  off_t from = end > 4096 ? end - 4096 : 0;
  if (pread(fd, buffer, (size_t)(end - from), from) < 0) die(path);
  size_t length = sizeof HISTORY_LINE - 1;
  if (pwrite(fd, HISTORY_LINE, length, end) != (ssize_t)length || fsync(fd) != 0) die(path);
  return fd;
}

int main(int argc, char** argv) {
  const char* node = argc > 1 ? argv[1] : "1";
  char config[32];
  char dropFile[32];
  snprintf(config, sizeof config, "trcfg.%03d", atoi(node));
  snprintf(dropFile, sizeof dropFile, "node%s/door.sys", node);
  int lock = open("data/tavrell.lck", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  struct flock byteZero;
  memset(&byteZero, 0, sizeof byteZero);
  byteZero.l_type = F_WRLCK;
  byteZero.l_whence = SEEK_SET;
  byteZero.l_len = 1;
  if (lock < 0 || fcntl(lock, F_OFD_SETLKW, &byteZero) != 0) die("data/tavrell.lck");
  readAll(config);
  readAll(dropFile);
  writeFlushed("data/tavrell.dat", "data/.tavrell.dat.new");
  writeFlushed("menus/DOORS.RIP", "menus/.DOORS.RIP.new");
  writeFlushed("menus/DOORS.TXT", "menus/.DOORS.TXT.new");
  int history = appendPending("data/history.csv");
  replace("menus/.DOORS.RIP.new", "menus/DOORS.RIP");
  replace("menus/.DOORS.TXT.new", "menus/DOORS.TXT");
  flushFolder("menus");
  replace("data/.tavrell.dat.new", "data/tavrell.dat");
  struct stat info;
  if (fstat(history, &info) != 0 || pwrite(history, "\r\n", 2, info.st_size) != 2 ||
      close(history) != 0) {
    die("data/history.csv");
  }
  flushFolder("data");
  close(lock);
  return 0;
}
