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

# near A B: true when A and B differ by at most 0.05 (millimetres).
near() {
  awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= 0.05) }'
}
