#!/usr/bin/env bash
# The duplicate-type check on a small tree: it names the types defined in two files (at global
# scope or in a named namespace) and passes over nested types, types of unnamed namespaces
# and of function bodies, forward declarations and enums; an allowed name that is defined
# once is reported.
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/a" "$work/b"
cat > "$work/a/one.h" <<'CPP'
#pragma once
struct Twice { int a; };
namespace money { class Amount final : public Base<int, 2> { }; }
struct Outer { struct Inner { }; };
enum class Kind { One };
class Declared;
const char* text = "struct InString { };";  // struct InComment { };
CPP
cat > "$work/b/two.cpp" <<'CPP'
#include "one.h"
struct Twice {
    double b;
};
namespace money {
class Amount {};
}
struct Inner {};
namespace {
struct Outer {};
}
void f() { struct Local {}; }
enum class Kind { Two };
class Declared {};
struct Known {};
CPP
cat > "$work/allowed.txt" <<'TXT'
Known  # defined once: the list should drop it
TXT
set +e
out=$("$tool" --allow "$work/allowed.txt" "$work/a" "$work/b")
rc=$?
set -e
echo "$out"
[ "$rc" -eq 1 ] || { echo "FAIL: exit code $rc, expected 1"; exit 1; }
for name in Twice money::Amount; do
  grep -q "^FAIL: $name is defined in more than one file" <<< "$out" || { echo "FAIL: $name not named"; exit 1; }
done
grep -q "^FAIL: Known is allowed as a duplicate but is defined once" <<< "$out" || { echo "FAIL: Known not reported"; exit 1; }
for name in Outer Inner Local Kind Declared InString InComment; do
  if grep -q "^FAIL: $name " <<< "$out"; then echo "FAIL: $name named"; exit 1; fi
done
[ "$(grep -c '^FAIL:' <<< "$out")" -eq 3 ] || { echo "FAIL: other names reported"; exit 1; }
echo "OK"
