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
db.exec(QStringLiteral("INSERT INTO 报销单明细 (报销单ID) VALUES (?)"));
CPP
cat > "$work/src/receipts/other.cpp" <<'CPP'
db.exec(QStringLiteral("UPDATE 票据入库单 SET 类型 = ?"));
db.exec(QStringLiteral("SELECT 1 FROM 票据 WHERE ID = ?"));
db.exec(QStringLiteral("UPDATE 装修登记 SET 备注 = ?"));
db.exec(QStringLiteral("SELECT 金额 FROM 装修收款 WHERE ID = ?"));
CPP
"$src/scripts/check-ledger-writers" "$work" >/dev/null || { echo "FAIL: a clean tree was refused"; exit 1; }
cat >> "$work/src/receipts/other.cpp" <<'CPP'
db.exec(QStringLiteral("delete from 票据开票数据 WHERE 票据id = ?"));
    "INSERT INTO 票据 (入库单编号) VALUES (?)"
db.exec(QStringLiteral("UPDATE 装修收款 SET 退款金额 = ?"));
db.exec(QStringLiteral("INSERT INTO 报销单表 (报销单编号) VALUES (?)"));
db.exec(QStringLiteral("delete from 报销附件 WHERE ID = ?"));
CPP
if out=$("$src/scripts/check-ledger-writers" "$work"); then
  echo "FAIL: writes outside the ledger passed"; exit 1
fi

for line in 5 6 7 8 9; do
  grep -q "src/receipts/other.cpp:$line:" <<< "$out" || { echo "FAIL: line $line not named: $out"; exit 1; }
done
[ "$(grep -c "^src/" <<< "$out")" = 5 ] || { echo "FAIL: other lines named: $out"; exit 1; }
echo "OK: writes outside the ledger are named by file and line"
