#pragma once
// Writes scenario database files for the tests, independently of the reader.
