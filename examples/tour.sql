-- A short tour of what quillsplit keeps whole. Run: quillsplit examples/tour.sql
-- Line comments like these are dropped; every statement below comes out in one piece.

\set author 'O''Reilly; DROP TABLE books; --'
\set tbl 'reading list'
\set max 3

/* A block comment /* with a nested one */ and a semicolon; it stays with its statement. */
CREATE TABLE :"tbl" (id int, title text, note text);

INSERT INTO :"tbl" VALUES
    (1, E'It\'s an escape string; the \\ is doubled', 'a standard string: ''quoted''; fine'),
    (2, :'author', NULL);

CREATE FUNCTION next_id(n int) RETURNS int LANGUAGE sql AS $body$
    SELECT n + 1;  -- inside a dollar quote: this semicolon does not end anything
$body$;

\echo backslash commands are passed through \echo two on one line are two
SELECT title, :{?author} AS author_set, :{?editor} AS editor_set
  FROM :"tbl"
 WHERE id <= :max;

SELECT 'no semicolon at the end of the input'
