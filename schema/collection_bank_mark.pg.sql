-- The database's mark in the bank files' folder, drawn once (see tv_bank_folder_mark).
INSERT INTO tv_bank_folder_mark (id, mark)
SELECT 1, substr(md5(random()::text || clock_timestamp()::text), 1, 16)
WHERE NOT EXISTS (SELECT 1 FROM tv_bank_folder_mark);
