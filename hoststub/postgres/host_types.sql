-- The host's types a PostgreSQL server lacks: case-blind text (citext), and
-- the one-byte integer, money and bit as domains, so that the catalogue names
-- them and results can tell them from the base types.
create extension if not exists citext;

do $$ begin
    create domain tinyint as smallint check (value between 0 and 255);
exception when duplicate_object then null; end $$;

do $$ begin
    create domain currency as numeric(19, 4);
exception when duplicate_object then null; end $$;

do $$ begin
    create domain qv_bit as smallint check (value in (0, 1));
exception when duplicate_object then null; end $$;
