#include "bench/app/response_record.h"

KorDynReponse KorDynG;
