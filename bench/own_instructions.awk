# Instructions of the plug-in's own code in a callgrind profile written with
# --compress-strings=no --compress-pos=no: the self cost of every function whose source lies in
# listwarden/ (tests aside), plus the inclusive cost of the library functions (libc: memmove,
# snprintf, ...) those functions call directly. Calls into the emulated platform are not counted.
# Prints: own instructions, then all instructions collected.

# The literal forms of the lookups and the blend (tests/support/literal_*) count as plug-in code.
function is_literal(file) { return file ~ /\/listwarden\/tests\/support\/literal_[a-z]+\.cpp$/ }
function is_plugin(file) { return file ~ /\/listwarden\// && (file !~ /\/listwarden\/tests\// || is_literal(file)) }
function is_host(file) { return file ~ /\/(emulator|bench|tools)\// || (file ~ /\/listwarden\/tests\// && !is_literal(file)) }

/^fl=/ { file = substr($0, 4); next }
/^fn=/ { plugin = is_plugin(file); next }
/^cf[il]=/ { callee = substr($0, 5); calleeSet = 1; next }
/^cfn=/ { if (!calleeSet) callee = file; next }
/^calls=/ { inCall = 1; next }
/^[0-9]/ {
  if (inCall) {
    if (plugin && !is_plugin(callee) && !is_host(callee)) own += $2
    inCall = 0
    calleeSet = 0
  } else if (plugin) {
    own += $2
  }
  next
}
/^totals:/ { total = $2 }
END { printf "%d %d\n", own, total }
