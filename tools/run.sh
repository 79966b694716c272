#!/usr/bin/env bash
# Builds Morvela and runs the main job: the local devserver with the demo seed and the
# demo content, a local SMTP server beside it, and the application against them, driven by
# the demo scripts through the whole salesperson's road in one session. The salesperson
# picks Turkish on the language screen, logs in, opens the project list, a project's rooms
# and a room's designs, each printed; a design opens in the designer, where an L-shaped room
# is sketched (sketch.png), shown in 3D (room.png), saved and reopened (room-reopened.png); its
# settings open and the lighting changes (settings.png), the back key's question is answered
# "No" and the zoom buttons are held in and out; it is
# furnished from the catalog (catalog.png, products.png), given fabrics and paints
# (selection.png), priced in an offer (offer.png), its fabric list mailed through the SMTP
# server, given a door and a window (openings.png), copied and measured (measure.png),
# edited (edit.png) and laid over a room photo with a painted mask (photo-mask.png,
# photo.png), then saved. Signed in again, the salesperson reopens the design, adds to it,
# sets a room photo from the tablet's gallery behind it (design-photo-before-save.png),
# saves, leaves, reopens it over its photo (design-photo-reopened.png) and, out of the photo
# mode, checks the reloaded products against the saved ones (design-reopened.png); makes a
# quick project for a new customer with its first proposal, lists it, opens its PDF and mails
# it (proposal.png), then reopens it from the home screen's proposal list and checks its
# totals against the save (proposal-reopened.png); opens a showcase from the list and
# another by a QR code (made here with qrencode) read by the camera, and saves a screenshot
# into the gallery (showcase-list.png, showcase-qr.png, screenshot.png); switches the
# catalog to the numbered catalog 1001, reopens the design and saves it, its products kept
# on the backend; and lists the field tasks and makes one (tasks.png). A last run from a fresh data folder picks English and
# captures the English home screen (home-en.png). The pictures stay in build/run-output.
#
# With --window the same servers start with the demo data, and the application opens in a
# window at the language screen for a person to use with the mouse, a touch screen and the
# keyboard; the demo login is printed. Closing the window ends the run.
set -euo pipefail
cd "$(dirname "$0")/.."
window=0
case "${1:-}" in
  --window) window=1 ;;
  "") ;;
  *) echo "usage: bash tools/run.sh [--window]" >&2; exit 2 ;;
esac
if [ "$window" = 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "no display to open the window on (DISPLAY is not set)" >&2
  exit 1
fi
bash tools/setup.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target morvela devserver content
work=$(mktemp -d)
cleanup() {
  [ -n "${server:-}" ] && kill "$server" 2>/dev/null || true
  [ -n "${smtp_in:-}" ] && exec {smtp_in}>&- || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/data"
# The local SMTP server the demo mails through: STARTTLS on a throwaway certificate and
# a login; the app's data folder points its mail account at it and the password goes
# into the device's credential store, as on a store's tablet.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$work/smtp-key.pem" \
  -out "$work/smtp-cert.pem" -days 2 -subj /CN=localhost \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" 2>/dev/null
mkdir -p "$work/spool"
exec {smtp_in}> >(/usr/bin/python3 tests/support/smtp_server.py --spool "$work/spool" --cert "$work/smtp-cert.pem" \
  --key "$work/smtp-key.pem" --user magaza@morvela.test --password demo-smtp-pass >"$work/smtp.log" 2>&1)
for _ in $(seq 100); do
  smtp_port=$(sed -n 's/^LISTENING //p' "$work/smtp.log")
  [ -n "$smtp_port" ] && break
  sleep 0.1
done
[ -n "$smtp_port" ] || { cat "$work/smtp.log"; exit 1; }
echo "SMTP server at 127.0.0.1:$smtp_port"
cat >"$work/data/morvela.json" <<JSON
{"smtp": {"host": "127.0.0.1", "port": $smtp_port, "enableSSL": true, "user": "magaza@morvela.test",
          "caFile": "$work/smtp-cert.pem"}}
JSON
echo demo-smtp-pass | ./build/app/main/morvela set-smtp-password --data-dir "$work/data" >/dev/null
./build/tools/devserver --port 0 --seed tools/devserver/demo-seed.json --content build/content \
  --data "$work/state.json" >"$work/devserver.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  base=$(sed -n 's/^devserver listening on //p' "$work/devserver.log")
  [ -n "$base" ] && break
  sleep 0.1
done
[ -n "$base" ] || { cat "$work/devserver.log"; exit 1; }
echo "devserver at $base"
out="$PWD/build/run-output"
mkdir -p "$out"
if [ "$window" = 1 ]; then
  log="$out/morvela-window.log"
  echo "the demo login: user name satis@morvela.test, password Satis-Demo-2024"
  echo "the application's log: $log"
  status=0
  ./build/app/main/morvela --window --data-dir "$work/data" --backend "$base" --content "$base/content" \
    --log "$log" || status=$?
  if [ "$status" != 0 ]; then
    echo "the last lines of the application's log ($log):" >&2
    tail -n 40 "$log" >&2
  fi
  exit "$status"
fi
# The whole road in one session, as a salesperson walks it (tools/demo/road.txt): each part
# goes on where the one before stopped. The QR picture the camera reads holds the id of
# showcase 1.
qrencode -o "$work/qr.png" -s 8 -m 4 "1"
{ for name in $(grep -v '^#' tools/demo/road.txt); do grep -v '^quit$' "tools/demo/$name.script"; done; echo quit; } \
  >"$work/road.script"
# The customer's room photo is on the tablet already, in its gallery's camera album, where
# the road picks it from (the demo content's photo). The app runs as on a Turkish store's
# tablet: its dates and numbers in the tr-TR culture.
mkdir -p "$work/data/gallery/Camera"
cp build/content/demo/salon.png "$work/data/gallery/Camera/salon.png"
# The road prints its own lines; the application's log goes to a file, whose end is shown
# when a step fails.
log="$out/morvela.log"
echo "the application's log: $log"
show_log_end() {
  echo "the last lines of the application's log ($1):" >&2
  tail -n 40 "$1" >&2
}
if ! LC_ALL=tr_TR.UTF-8 WORK="$work" OUT="$out" CONTENT="$PWD/build/content" GALLERY="$work/data/gallery" \
  ./build/app/main/morvela \
  --data-dir "$work/data" --backend "$base" --content "$base/content" --script "$work/road.script" --log "$log"; then
  show_log_end "$log"
  exit 1
fi
# The design reopened in the road must have the products its save stored. The demo's
# picture (tablo_01) keeps turning with the camera, so its turn is what the camera's was
# at that moment and is left out.
products() { sed -E '/ \| tablo_01 \| /s/ \| rot [^|]* \| / | rot (with the camera) | /' "$out/$1"; }
if ! diff -u <(products saved-products.txt) <(products reopened-products.txt); then
  echo "the reopened design differs from the saved one" >&2
  exit 1
fi
echo "the reopened design has the saved products ($(wc -l <"$out/saved-products.txt") of them)"
# The proposal reopened from the home screen must show the totals it was saved with: what
# the offer showed before the save, and what the save sent (as the devserver stored it).
python3 - "$out/proposal-offer.txt" "$out/proposal-reopened.txt" "$work/state.json" <<'PY'
import json, sys
from decimal import Decimal
before = open(sys.argv[1], encoding="utf-8").read().splitlines()
reopened = open(sys.argv[2], encoding="utf-8").read().splitlines()
state = json.load(open(sys.argv[3], encoding="utf-8"), parse_float=Decimal)
if not reopened or not reopened[0].startswith("proposal "):
    sys.exit("the reopened offer names no proposal")
pid, shown = int(reopened[0].split()[1]), reopened[1:]
proposal = next((p for p in state["Proposals"] if p["Id"] == pid), None)
if proposal is None:
    sys.exit(f"the devserver holds no proposal {pid}")
def money(value, code):
    # tr-TR's "N2" and the currency code, as the offer shows amounts.
    text = f"{Decimal(value):,.2f}".replace(",", " ").replace(".", ",").replace(" ", ".")
    return f"{text} {code or 'TRY'}"
items = proposal["ProposalItems"]
code = items[0].get("CurrencyCode") if items else None
sent = [f"count {i.get('Quantity', 0)} | total {money(i.get('TotalPrice', 0), i.get('CurrencyCode'))}" for i in items]
sent += [f"total {money(proposal.get('TotalPrice', 0), code)}", f"grand total {money(proposal.get('TotalSalesPrice', 0), code)}"]
amounts = [line.split(" | ", 1)[1] if line.startswith("line ") else line for line in shown]
print(f"the proposal reopened from the home screen ({pid}):")
for line in shown:
    print("  " + line)
failed = False
if shown != before:
    print("it differs from the offer shown before the save:", *("  " + l for l in before), sep="\n", file=sys.stderr)
    failed = True
if amounts != sent:
    print("it differs from what the save sent:", *("  " + l for l in sent), sep="\n", file=sys.stderr)
    failed = True
if failed:
    sys.exit(1)
print("its totals equal those the offer showed before the save and those the save sent")
PY
# Reopened after the switch to the numbered catalog, the design still has them all, and
# its save after that keeps them on the backend (which numbers the lines anew at a save).
if ! diff -u <(products saved-products.txt) <(products numbered-reopened-products.txt); then
  echo "the design reopened after the catalog switch differs from the saved one" >&2
  exit 1
fi
if ! diff -u <(products saved-products.txt | sed 's/ | id [0-9]*$//') \
    <(products numbered-saved-products.txt | sed 's/ | id [0-9]*$//'); then
  echo "the design saved after the catalog switch differs from the one saved before" >&2
  exit 1
fi
held=$(python3 - "$work/state.json" <<'PY'
import json, sys
state = json.load(open(sys.argv[1], encoding="utf-8"))
for project in state["Projects"]:
    for room in project.get("CustomerRooms") or []:
        for design in room.get("RoomDesigns") or []:
            if design.get("Title") == "Salon - Modern":
                print(len(design.get("CustomerRoomProducts") or []))
PY
)
if [ "$held" != "$(wc -l <"$out/saved-products.txt")" ]; then
  echo "after the catalog switch the backend holds ${held:-no} products of the design" >&2
  exit 1
fi
echo "reopened and saved after the switch to the numbered catalog, the design keeps its $held products on the backend"
echo "picture of the sketched plan: $out/sketch.png"
echo "picture of the room: $out/room.png"
echo "picture of the reopened room: $out/room-reopened.png"
echo "picture of the catalog panel: $out/catalog.png"
echo "picture of a fabric's texture detail panel: $out/texture-detail.png"
echo "picture of the furnished room: $out/products.png"
echo "picture of the design before its save: $out/design-before-save.png"
echo "picture of the design over the room photo picked from the gallery, before its save: $out/design-photo-before-save.png"
echo "picture of the reopened design over its saved photo (compared with the one before the save): $out/design-photo-reopened.png"
echo "picture of the reopened design (the same view, compared with the one before the save): $out/design-reopened.png"
echo "picture of the offer: $out/offer.png"
echo "picture of the selected sofa with its new fabric and a coloured wall: $out/selection.png"
echo "picture of the door, the moved window and the table brought back by undo: $out/openings.png"
echo "picture of the copied tables, the repeated curtain and the sofa's distance lines in top view: $out/measure.png"
echo "picture of the widened bookcase turned with the coffee table as a group, and the door brought back by undo: $out/edit.png"
echo "picture of the room photo with a stroke of mask painted over it: $out/photo-mask.png"
echo "picture of the room photo behind the room's grid walls: $out/photo.png"
echo "the fabric list mail the SMTP server received:"
for f in "$work"/spool/*.eml; do
  [ -e "$f" ] || continue
  cat "${f%.eml}.json"; echo
  python3 - "$f" <<'PY'
import email, email.policy, re, sys
m = email.message_from_binary_file(open(sys.argv[1], "rb"), policy=email.policy.default)
for h in ("From", "To", "Subject", "Content-Type"):
    print(f"{h}: {m[h]}")
body = m.get_body().get_content()
# The fabric blocks of the HTML body, one text a line.
texts = [t.strip() for t in re.split(r"<[^>]+>", body[body.find("<body"):]) if t.strip()]
print("body:", " | ".join(texts))
PY
done
shot=$(find "$work/data/gallery/QuarlinScreenShot" -name 'My img *.png' | sort | tail -n 1)
[ -n "$shot" ] || { echo "no screenshot in the gallery"; exit 1; }
cp "$shot" "$out/screenshot.png"
echo "screenshot saved in the gallery: $shot (kept as $out/screenshot.png)"
echo "picture of the showcase opened from the list: $out/showcase-list.png"
echo "picture of the showcase opened by its QR code: $out/showcase-qr.png"
echo "picture of the field tasks: $out/tasks.png"
echo "picture of the proposal list: $out/proposal.png"
echo "picture of the proposal reopened from the home screen: $out/proposal-reopened.png"
echo "the proposal as the devserver stored it:"
python3 - "$work/state.json" <<'PY'
import json, sys
state = json.load(open(sys.argv[1], encoding="utf-8"))
print(json.dumps(state["Proposals"][-1], ensure_ascii=False, indent=2))
print("mails:", json.dumps(state.get("ProposalMails", []), ensure_ascii=False))
PY
# The language screen once more, from a fresh data folder: the same home screen in English.
mkdir -p "$work/data-en"
log_en="$out/morvela-en.log"
if ! LC_ALL=tr_TR.UTF-8 OUT="$out" ./build/app/main/morvela --data-dir "$work/data-en" --backend "$base" \
  --content "$base/content" --script tools/demo/login-en.script --log "$log_en"; then
  show_log_end "$log_en"
  exit 1
fi
echo "picture of the English home screen: $out/home-en.png"
echo "requests the devserver answered:"
grep -E '^(GET|POST) ' "$work/devserver.log" || true
echo "the application's logs: $log, $log_en"
