// Tests of the text-file tables.
