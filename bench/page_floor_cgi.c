/* The floor for a page served from the database by a CGI program: a minimal
   C program that connects once, makes the statements one lumgate page view
   makes (floor.stmts: one statement per line, in hex) and answers that page's
   bytes (floor.html) as they stand. No assembly at all: what it costs is the
   process start, the connection and the round trips. bench/page_wrk.sh. */
#include <mysql.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
static int hexval(int c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }
int main(void) {
  /* floor.conf in the working folder: database name and port. */
  char db[256];
  int port;
  FILE* c = fopen("floor.conf", "r");
  if (!c || fscanf(c, "%255s %d", db, &port) != 2) return 2;
  fclose(c);
  FILE* f = fopen("floor.stmts", "r");
  if (!f) return 2;
  MYSQL* m = mysql_init(NULL);
  if (!mysql_real_connect(m, "127.0.0.1", "root", "", db, port, NULL, 0)) return 1;
  static char line[1 << 16], stmt[1 << 15];
  while (fgets(line, sizeof line, f)) {
    size_t n = strcspn(line, "\r\n"), k = 0;
    for (size_t i = 0; i + 1 < n; i += 2) stmt[k++] = (char)(hexval(line[i]) * 16 + hexval(line[i + 1]));
    if (mysql_real_query(m, stmt, k) != 0) return 1;
    MYSQL_RES* r = mysql_store_result(m);
    if (r) mysql_free_result(r);
  }
  fclose(f);
  mysql_close(m);
  FILE* p = fopen("floor.html", "rb");
  static char body[1 << 20];
  size_t len = p ? fread(body, 1, sizeof body, p) : 0;
  printf("Status: 200 OK\r\nContent-Type: text/html\r\nContent-Length: %zu\r\n\r\n", len);
  fwrite(body, 1, len, stdout);
  return 0;
}
