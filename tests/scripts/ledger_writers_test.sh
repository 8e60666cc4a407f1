#!/usr/bin/env bash
# scripts/check-ledger-writers on a small tree: a write outside src/ledger/ fails and is named
# by file and line; the same statement inside src/ledger/, and other tables, pass.
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/ledger" "$work/src/receipts"
cat > "$work/src/ledger/ok.cpp" <<'CPP'
db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_JE = ? WHERE ZJ_ID = ?"));
CPP
cat > "$work/src/receipts/other.cpp" <<'CPP'
db.exec(QStringLiteral("UPDATE 票据入库单 SET 类型 = ?"));
db.exec(QStringLiteral("SELECT 1 FROM 票据 WHERE ID = ?"));
CPP
"$src/scripts/check-ledger-writers" "$work" >/dev/null || { echo "FAIL: a clean tree was refused"; exit 1; }
cat >> "$work/src/receipts/other.cpp" <<'CPP'
db.exec(QStringLiteral("delete from 票据开票数据 WHERE 票据id = ?"));
    "INSERT INTO 票据 (入库单编号) VALUES (?)"
CPP
if out=$("$src/scripts/check-ledger-writers" "$work"); then
  echo "FAIL: writes outside the ledger passed"; exit 1
fi
grep -q "src/receipts/other.cpp:3:" <<< "$out" || { echo "FAIL: line 3 not named: $out"; exit 1; }
grep -q "src/receipts/other.cpp:4:" <<< "$out" || { echo "FAIL: line 4 not named: $out"; exit 1; }
echo "OK: writes outside the ledger are named by file and line"
