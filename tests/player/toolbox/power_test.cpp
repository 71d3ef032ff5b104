// Tests of the power service.
