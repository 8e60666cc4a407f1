-- The program's one form of the stored values (src/common/stored_forms.h) as functions of the
-- triggers that keep it (src/common/schema_conform.cpp makes the triggers and tv_form_codes).
-- Each returns the value in form, or chr(1) followed by why it is none.
-- (A line that ends in a semicolon ends a statement here.)

-- Control and invisible characters removed, full-width characters as their half-width selves,
-- blanks at either end removed.
CREATE OR REPLACE FUNCTION tv_form_clean(v TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    $$ SELECT btrim(translate(regexp_replace(v, '[\u0001-\u001f\u007f-\u009f\u00ad\u180e\u200b-\u200f\u2028-\u202e\u2060-\u2064\u2066-\u206f\ufeff]', '', 'g'), '！＂＃＄％＆＇（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［＼］＾＿｀ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝～　', '!"#$%&''()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_`abcdefghijklmnopqrstuvwxyz{|}~ '), E' \u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200a\u202f\u205f') $$;

CREATE OR REPLACE FUNCTION tv_form_day(v TEXT) RETURNS TEXT LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS
    $$ DECLARE s TEXT; d TEXT; t TEXT; p TEXT[]; y INT; m INT; dd INT; h INT; mi INT; se INT; o TEXT; BEGIN IF v IS NULL THEN RETURN NULL; END IF; s := tv_form_clean(v); IF s = '' THEN RETURN NULL; END IF; IF upper(s) = 'NULL' OR s ~ '^0000([-/.]?)00\1(?:00)(?: 00:00(?::00)?)?$' THEN RETURN NULL; END IF; p := regexp_match(s, '^(\S+?)(?:\s+|T(?=\d))(\S+)$'); IF p IS NULL THEN d := s; ELSE d := p[1]; t := p[2]; END IF; p := regexp_match(d, '^(\d{4})([-/.])(\d{1,2})\2(\d{1,2})$'); IF p IS NOT NULL THEN y := p[1]::INT; m := p[3]::INT; dd := p[4]::INT; ELSE p := regexp_match(d, '^(\d{4})(\d{2})(\d{2})$'); IF p IS NULL THEN RETURN chr(1) || '不是能识别的日期'; END IF; y := p[1]::INT; m := p[2]::INT; dd := p[3]::INT; END IF; IF y < 1 OR m < 1 OR m > 12 OR dd < 1 OR dd > extract(day FROM make_date(y, m, 1) + INTERVAL '1 month' - INTERVAL '1 day') THEN RETURN chr(1) || '不是能识别的日期'; END IF; o := lpad(y::TEXT, 4, '0') || '-' || lpad(m::TEXT, 2, '0') || '-' || lpad(dd::TEXT, 2, '0'); IF t IS NOT NULL THEN p := regexp_match(t, '^(\d{1,2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?$'); IF p IS NULL THEN RETURN chr(1) || '不是能识别的日期'; END IF; h := p[1]::INT; mi := p[2]::INT; se := COALESCE(p[3]::INT, 0); IF h >= 24 OR mi >= 60 OR se >= 60 THEN RETURN chr(1) || '不是能识别的日期'; END IF; o := o || ' ' || lpad(h::TEXT, 2, '0') || ':' || lpad(mi::TEXT, 2, '0') || ':' || lpad(se::TEXT, 2, '0'); END IF; RETURN o; END $$;

CREATE OR REPLACE FUNCTION tv_form_month(v TEXT) RETURNS TEXT LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS
    $$ DECLARE s TEXT; p TEXT[]; y INT; m INT; BEGIN IF v IS NULL THEN RETURN NULL; END IF; s := tv_form_clean(v); IF s = '' THEN RETURN NULL; END IF; IF upper(s) = 'NULL' OR s ~ '^0000[-/.]?00$' THEN RETURN NULL; END IF; p := regexp_match(s, '^(\d{4})([-/.]?)(\d{1,2})$'); IF p IS NULL OR (p[2] = '' AND length(p[3]) <> 2) THEN RETURN chr(1) || '不是能识别的年月'; END IF; y := p[1]::INT; m := p[3]::INT; IF y < 1 OR m < 1 OR m > 12 THEN RETURN chr(1) || '不是能识别的年月'; END IF; RETURN lpad(y::TEXT, 4, '0') || lpad(m::TEXT, 2, '0'); END $$;

CREATE OR REPLACE FUNCTION tv_form_number(v TEXT) RETURNS TEXT LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS
    $$ DECLARE s TEXT; BEGIN IF v IS NULL THEN RETURN NULL; END IF; s := tv_form_clean(v); IF s = '' OR upper(s) = 'NULL' THEN RETURN NULL; END IF; IF s ~ E'[ \u00a0\u1680\u2000-\u200a\u202f\u205f]' THEN RETURN chr(1) || '中间有空格'; END IF; RETURN s; END $$;

CREATE OR REPLACE FUNCTION tv_form_mark(v TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    $$ SELECT CASE WHEN tv_form_clean(v) = '' THEN NULL ELSE v END $$;

-- A code of register reg (tv_form_codes lists its codes): as registered, cleaned, the one
-- registered code equal without regard to case, or of digits without leading zeros; a code no
-- register holds is taken cleaned (its register may be filled later: the next upgrade names it).
CREATE OR REPLACE FUNCTION tv_form_code(v TEXT, reg TEXT) RETURNS TEXT LANGUAGE plpgsql STABLE AS
    $$ DECLARE s TEXT; n INT; c TEXT; BEGIN IF v IS NULL THEN RETURN NULL; END IF; IF EXISTS (SELECT 1 FROM tv_form_codes(reg) r WHERE r COLLATE "C" = v COLLATE "C") THEN RETURN v; END IF; s := tv_form_clean(v); IF s = '' THEN RETURN NULL; END IF; IF EXISTS (SELECT 1 FROM tv_form_codes(reg) r WHERE r COLLATE "C" = s COLLATE "C") THEN RETURN s; END IF; SELECT COUNT(DISTINCT r), MIN(r) INTO n, c FROM tv_form_codes(reg) r WHERE upper(translate(r, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')) COLLATE "C" = upper(translate(s, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')) COLLATE "C"; IF n = 1 THEN RETURN c; END IF; IF n > 1 THEN RETURN chr(1) || '与多个登记的代码相同，不能确定是哪一个'; END IF; IF s ~ '^[0-9]+$' THEN SELECT COUNT(DISTINCT r), MIN(r) INTO n, c FROM tv_form_codes(reg) r WHERE r ~ '^[0-9]+$' AND COALESCE(NULLIF(ltrim(r, '0'), ''), '0') = COALESCE(NULLIF(ltrim(s, '0'), ''), '0'); IF n = 1 THEN RETURN c; END IF; IF n > 1 THEN RETURN chr(1) || '与多个登记的代码相同，不能确定是哪一个'; END IF; END IF; IF upper(s) = 'NULL' THEN RETURN NULL; END IF; RETURN s; END $$;
