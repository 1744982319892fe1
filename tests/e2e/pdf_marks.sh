# Sourced by the printing tests: where a PDF's marks land, read from "mutool trace".
#
# pdf_marks FILE prints one line per mark, in millimetres from the page's top-left corner:
#   page WIDTH HEIGHT
#   stroke LEFT TOP RIGHT BOTTOM   (the path's geometry, whatever its line width)
#   image LEFT TOP RIGHT BOTTOM
pdf_marks() {
  mutool trace "$1" | awk '
    function attr(name,   m) {
      if (match($0, " " name "=\"[^\"]*\"")) {
        m = substr($0, RSTART + length(name) + 3, RLENGTH - length(name) - 4)
        return m
      }
      return ""
    }
    function mm(pt) { return pt * 25.4 / 72 }
    function grow(px, py,   X, Y) {
      X = t[1] * px + t[3] * py + t[5]; Y = t[2] * px + t[4] * py + t[6]
      if (n++ == 0) { x0 = x1 = X; y0 = y1 = Y }
      if (X < x0) x0 = X; if (X > x1) x1 = X; if (Y < y0) y0 = Y; if (Y > y1) y1 = Y
    }
    function emit(kind) { printf "%s %.4f %.4f %.4f %.4f\n", kind, mm(x0), mm(y0), mm(x1), mm(y1) }
    /<page / { split(attr("mediabox"), b, " "); printf "page %.4f %.4f\n", mm(b[3] - b[1]), mm(b[4] - b[2]) }
    /<stroke_path / { split(attr("transform"), t, " "); n = 0; inpath = 1 }
    inpath && /<(moveto|lineto) / { grow(attr("x"), attr("y")) }
    inpath && /<curveto / { grow(attr("x3"), attr("y3")) }
    /<\/stroke_path>/ { inpath = 0; if (n) emit("stroke") }
    /<fill_image / {
      split(attr("transform"), t, " "); n = 0
      grow(0, 0); grow(1, 0); grow(0, 1); grow(1, 1); emit("image")
    }'
}

# near A B [TOLERANCE]: true when A and B differ by at most TOLERANCE (0.05 mm).
near() {
  awk -v a="$1" -v b="$2" -v t="${3:-0.05}" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'
}
# expect_marks FILE KIND "L T R B" ...: the PDF's marks of KIND (stroke or image), in the order
# drawn, are the rectangles given, each edge within 0.05 mm. Prints the largest error found.
expect_marks() {
  local file=$1 kind=$2
  shift 2
  local found
  found=$(pdf_marks "$file" | awk -v k="$kind" '$1 == k { print $2, $3, $4, $5 }')
  if [ $# -eq 0 ]; then
    [ -z "$found" ] && return 0
    printf '%s: %s marks, expected none\n%s\n' "$file" "$kind" "$found"
    return 1
  fi
  printf '%s\n' "$@" | awk -v file="$file" -v kind="$kind" -v found="$found" '
    BEGIN { n = split(found, f, "\n") }
    { want[NR] = $0 }
    END {
      if (NR != n) { printf "%s: %d %s marks, expected %d\n%s\n", file, n, kind, NR, found; exit 1 }
      worst = 0
      for (i = 1; i <= NR; i++) {
        split(want[i], w, " "); split(f[i], g, " ")
        for (j = 1; j <= 4; j++) {
          d = w[j] - g[j]; if (d < 0) d = -d; if (d > worst) worst = d
          if (d > 0.05) { printf "%s: %s %d is at %s, expected %s\n", file, kind, i, f[i], want[i]; exit 1 }
        }
      }
      printf "%s: %d %s marks, largest error %.4f mm\n", file, NR, kind, worst
    }'
}

# expect_page FILE WIDTH HEIGHT: the page's size in millimetres. A PDF page is a whole number
# of points (A4 is 595 by 842), so the size may be up to half a point off.
expect_page() {
  local size
  size=$(pdf_marks "$1" | awk '$1 == "page" { print $2, $3; exit }')
  if ! near "${size% *}" "$2" 0.18 || ! near "${size#* }" "$3" 0.18; then
    echo "$1: page is $size mm, expected $2 $3" >&2
    return 1
  fi
}

# rect X Y W H: the rectangle's edges "L T R B".
rect() {
  awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" 'BEGIN { printf "%.4f %.4f %.4f %.4f", x, y, x + w, y + h }'
}

# circle X Y R: the extent of a circle "L T R B".
circle() {
  awk -v x="$1" -v y="$2" -v r="$3" 'BEGIN { printf "%.4f %.4f %.4f %.4f", x - r, y - r, x + r, y + r }'
}
