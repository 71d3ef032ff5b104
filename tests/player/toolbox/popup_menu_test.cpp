// Tests of the popup menu service.
