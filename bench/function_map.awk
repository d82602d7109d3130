# The counting plug-in's map from "nm -S -l --defined-only" of the benchmark: one line per function,
# "START SIZE KIND NAME", the kind from the function's source file: own (the plug-in, listwarden/
# without its tests, but with the literal forms of its lookups and blend), firmware (the emulated
# firmware's channel tables and symbols), osd (the emulated screen), platform (the rest of the emulator: the platform API, disk, clock) or host (the
# benchmark, tests, libraries).
function kind(file) {
  if (file ~ /\/listwarden\// && (file !~ /\/listwarden\/tests\// || file ~ /\/support\/literal_[a-z]+\.cpp$/)) return "own"
  if (file ~ /\/emulator\/firmware\// || file ~ /\/emulator\/firmware_symbols\.cpp$/) return "firmware"
  if (file ~ /\/emulator\/osd\//) return "osd"
  if (file ~ /\/emulator\//) return "platform"
  return "host"
}
$3 ~ /^[tTwW]$/ && NF >= 4 {
  file = NF >= 5 ? $5 : ""
  sub(/:[0-9]+$/, "", file)
  print $1, $2, kind(file), $4
}
