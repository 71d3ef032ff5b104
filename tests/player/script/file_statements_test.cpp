// Tests of the file statements.
