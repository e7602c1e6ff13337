// The flows every engine is tested with (engine_flows.mjs), on WebKit.
import {engineTests} from './engine_flows.mjs';

engineTests('webkit');
