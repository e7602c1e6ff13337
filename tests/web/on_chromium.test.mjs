// The flows every engine is tested with (engine_flows.mjs), on Chromium.
import {engineTests} from './engine_flows.mjs';

engineTests('chromium');
