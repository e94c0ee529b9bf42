-- The host's due-date procedure on a PostgreSQL host, with the embedded
-- host's rule and return codes: 0 done, 1 a calibration date that is no date,
-- 2 an unknown interval type, 3 an interval below one, 4 a due date past 9999.
-- Types N and U have no due date. A month or year added to the 31st (or
-- 29 February) ends on the last day of the shorter month.
create or replace function qv.qv_calc_due_date(
    in caldate char(10), in caltime char(8), in passfail char(1), in inttype char(1),
    in "interval" int, out duedate char(10), out duetime char(8), out rtn int)
language plpgsql immutable as $$
declare
    t text := upper(btrim(coalesce(inttype, '')));
    parts text[];
    d date;
    due date;
begin
    duedate := '';
    duetime := '';
    if length(t) <> 1 or position(t in 'DWMYNU') = 0 then
        rtn := 2;
        return;
    end if;
    parts := regexp_match(coalesce(caldate, ''), '^\s*(\d{4})([-/.])(\d{1,2})\2(\d{1,2})\s*$');
    begin
        d := make_date(parts[1]::int, parts[3]::int, parts[4]::int);
    exception when others then
        d := null;
    end;
    if d is null then
        rtn := 1;
        return;
    end if;
    if t in ('N', 'U') then
        rtn := 0;
        return;
    end if;
    if "interval" is null or "interval" < 1 then
        rtn := 3;
        return;
    end if;
    begin
        due := case t
            when 'D' then d + "interval"
            when 'W' then d + 7 * "interval"
            when 'M' then (d + make_interval(months => "interval"))::date
            else (d + make_interval(years => "interval"))::date
        end;
    exception when others then
        due := null;
    end;
    if due is null or extract(year from due) > 9999 then
        rtn := 4;
        return;
    end if;
    duedate := to_char(due, 'YYYY-MM-DD');
    duetime := left(btrim(coalesce(caltime, '')), 8);
    rtn := 0;
end $$;
