// Tests of the database statements.
