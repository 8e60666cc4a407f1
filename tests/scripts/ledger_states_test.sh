#!/usr/bin/env bash
# scripts/check-ledger-states on a small tree: a named state spelled outside src/ledger/states.cpp,
# or the ledger's internal header included outside src/ledger/, fails and is named by file and
# line; the same spelling in states.cpp, other columns and the collected state pass.
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/ledger" "$work/src/notices"
cat > "$work/src/ledger/states.cpp" <<'CPP'
QString Uncollected(const QString& a) { return QStringLiteral("ZJ_SKRQ IS NULL"); }
CPP
cat > "$work/src/ledger/receipts.cpp" <<'CPP'
#include "ledger/internal.h"
CPP
cat > "$work/src/notices/other.cpp" <<'CPP'
db.exec(QStringLiteral("SELECT 1 FROM WYZJ w WHERE w.ZJ_SKRQ IS NOT NULL AND w.ZJ_TZRQ IS NULL"));
db.exec(QStringLiteral("SELECT 1 FROM 签报情况表 WHERE 作废日期 IS NULL"));
CPP
"$src/scripts/check-ledger-states" "$work" >/dev/null || { echo "FAIL: a clean tree was refused"; exit 1; }
cat >> "$work/src/notices/other.cpp" <<'CPP'
    "SELECT SUM(ZJ_JE) FROM WYZJ w WHERE w.ZJ_SKRQ IS NULL AND w.ZJ_CNY <= ?"
    "WHERE (c.核销日期 IS NULL OR c.核销日期 = '') AND r.领用部门代号 = ?"
#include "ledger/internal.h"
CPP
if out=$("$src/scripts/check-ledger-states" "$work"); then
  echo "FAIL: states spelled outside the ledger passed"; exit 1
fi
for line in 3 4 5; do
  grep -q "src/notices/other.cpp:$line:" <<< "$out" || { echo "FAIL: line $line not named: $out"; exit 1; }
done
if grep -q "^src/ledger/" <<< "$out"; then echo "FAIL: the ledger's own spelling was named: $out"; exit 1; fi
echo "OK: states spelled outside the ledger are named by file and line"
