// Tests of the launch statements.
