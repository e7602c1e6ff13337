// The flows every engine is tested with (engine_flows.mjs), on Firefox.
import {engineTests} from './engine_flows.mjs';

engineTests('firefox');
