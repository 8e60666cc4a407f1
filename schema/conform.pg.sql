-- The program's one form of the values its rules read, as functions of the upgrade's bringing
-- to form and of the triggers that keep it (src/common/schema_conform.cpp).
-- (A line that ends in a semicolon ends a statement here.)

-- Full-width digits, letters and the ideographic space as their half-width selves.
CREATE OR REPLACE FUNCTION tv_conform_halfwidth(v TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    $$ SELECT translate(v, '０１２３４５６７８９ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ　', '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ') $$;

-- A code as registers are compared: without padding, half-width, upper case.
CREATE OR REPLACE FUNCTION tv_conform_fold(v TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    $$ SELECT upper(btrim(tv_conform_halfwidth(v))) $$;

-- A date as the program writes it ("YYYY-MM-DD", a time after a blank kept): Null for Null,
-- '' and blanks; "YYYY/M/D", "YYYY-M-D", "YYYY.M.D" and "YYYYMMDD" (a time after a blank kept)
-- as that day when it is one; any other text as it stands (tv_conform_date_known tells).
CREATE OR REPLACE FUNCTION tv_conform_date(v TEXT) RETURNS TEXT LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS
    $$ DECLARE s TEXT := btrim(v); p TEXT[]; y INT; m INT; d INT; BEGIN IF s IS NULL OR s = '' THEN RETURN NULL; END IF; IF s ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}( |$)' THEN RETURN s; END IF; p := COALESCE(regexp_match(s, '^([0-9]{4})[-/.]([0-9]{1,2})[-/.]([0-9]{1,2})( .*)?$'), regexp_match(s, '^([0-9]{4})([0-9]{2})([0-9]{2})( .*)?$')); IF p IS NULL THEN RETURN v; END IF; y := p[1]::INT; m := p[2]::INT; d := p[3]::INT; IF y < 1 OR m < 1 OR m > 12 OR d < 1 OR d > extract(day FROM make_date(y, m, 1) + INTERVAL '1 month' - INTERVAL '1 day') THEN RETURN v; END IF; RETURN to_char(make_date(y, m, d), 'YYYY-MM-DD') || COALESCE(p[4], ''); END $$;

CREATE OR REPLACE FUNCTION tv_conform_date_known(v TEXT) RETURNS BOOLEAN LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    $$ SELECT v IS NULL OR COALESCE(tv_conform_date(v) ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}( |$)', TRUE) $$;
