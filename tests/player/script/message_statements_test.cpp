// Tests of the message, menu, address and table statements.
