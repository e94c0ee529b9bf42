-- The host dialect's functions on a PostgreSQL host, under the names the
-- dialect translator calls them by, with the embedded engine's results: a null
-- argument gives null, date parts are the translator's canonical words.

create or replace function qv_today() returns date
    language sql stable as $$ select current_date $$;

create or replace function qv_now() returns timestamp
    language sql stable as $$ select localtimestamp $$;

create or replace function qv_date(d timestamp) returns date
    language sql immutable strict as $$ select d::date $$;

create or replace function qv_year(d timestamp) returns int
    language sql immutable strict as $$ select extract(year from d)::int $$;

create or replace function qv_month(d timestamp) returns int
    language sql immutable strict as $$ select extract(month from d)::int $$;

create or replace function qv_day(d timestamp) returns int
    language sql immutable strict as $$ select extract(day from d)::int $$;

-- Weekday counts 1 for Sunday, as the host does.
create or replace function qv_datepart(part text, d timestamp) returns int
    language sql immutable strict as $$
    select case part
        when 'year' then extract(year from d)
        when 'month' then extract(month from d)
        when 'day' then extract(day from d)
        when 'week' then extract(week from d)
        when 'weekday' then extract(dow from d) + 1
        when 'dayofyear' then extract(doy from d)
    end::int $$;

-- Calendar boundaries crossed from a to b, as the host counts them.
create or replace function qv_datediff(part text, a timestamp, b timestamp) returns bigint
    language sql immutable strict as $$
    select case part
        when 'day' then b::date - a::date
        when 'week' then (b::date - a::date) / 7
        when 'month' then (extract(year from b) * 12 + extract(month from b))
                        - (extract(year from a) * 12 + extract(month from a))
        when 'year' then extract(year from b) - extract(year from a)
    end::bigint $$;

-- A month or year added to the 31st (or 29 February) ends on the last day of
-- the shorter month.
create or replace function qv_dateadd(part text, n int, d timestamp) returns date
    language sql immutable strict as $$
    select case part
        when 'day' then d::date + n
        when 'week' then d::date + 7 * n
        when 'month' then (d + make_interval(months => n))::date
        when 'year' then (d + make_interval(years => n))::date
    end $$;

create or replace function qv_left(s text, n int) returns text
    language sql immutable strict as $$ select left(s, greatest(n, 0)) $$;

create or replace function qv_right(s text, n int) returns text
    language sql immutable strict as $$ select right(s, greatest(n, 0)) $$;

-- The user of this connection, as the host's "current user" gives it.
create or replace function qv_current_user() returns text
    language sql stable as $$ select session_user::text $$;
