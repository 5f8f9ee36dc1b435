# The open-with menu's application list: 2,000 desktop files of about 40 lines
# (names in many languages, as installed ones have), one in ten handling the
# type, against grep finding the files that name it.
apps="$BENCH_DATA/apps"
if [ ! -d "$apps" ]; then
  mkdir -p "$apps"
  for i in $(seq 1 2000); do
    mime="text/plain;image/png;"
    [ $((i % 10)) -eq 0 ] && mime="application/x-vt-bench;text/plain;"
    {
      echo "[Desktop Entry]"
      echo "Type=Application"
      echo "Name=App $i"
      for l in de fr es it nl pl pt ru sv fi da cs hu tr ja zh ko el uk ro bg hr sk sl et lv lt; do
        echo "Name[$l]=App $i ($l)"
      done
      echo "Comment=Benchmark application number $i"
      echo "Exec=app$i %F"
      echo "Icon=app$i"
      echo "Terminal=false"
      echo "Categories=Utility;"
      echo "MimeType=$mime"
      echo
      echo "[Desktop Action new]"
      echo "Name=New window"
      echo "Exec=app$i --new"
    } >"$apps/app$i.desktop"
  done
fi
vt_ratio "apps for a type, 2,000 desktop files vs grep -l" \
  "$VTBENCH apps application/x-vt-bench $apps" \
  "grep -l -E '^MimeType=.*application/x-vt-bench' $apps/*.desktop"
